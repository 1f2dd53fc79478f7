// The Graph Editor's object browser: the tree of objects, its appends,
// changes and searches, the outline that shows it and the user's acts.
#include "gui/graphwin/gebrowser.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "engine/core/autoload.h"
#include "engine/lang/tokenizer.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"

namespace talvo::gui::graphwin {

namespace {

std::vector<std::string> split_labels(const std::string& path) {
    std::vector<std::string> v;
    std::string cur;
    for (char c : path) {
        if (c == '.') {
            v.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    v.push_back(cur);
    return v;
}

// The lock image along the ado path ("" when there is none).
std::string lock_image() {
    static const std::string path = [] {
        char p[kAdoPathBuf] = {};
        return srchado("lock16", "png", 1, p, sizeof p) ? std::string(p) : std::string();
    }();
    return path;
}

constexpr std::size_t kNameMax = 505;

}  // namespace

// --- the tree -----------------------------------------------------------------------------

TVGraphBrowserObject* TVGraphBrowserObject::findBy(std::string TVGraphBrowserObject::*field, const std::string& value) {
    if (this->*field == value) return this;
    if (children_)
        for (auto& c : *children_)
            if (TVGraphBrowserObject* f = c->findBy(field, value)) return f;
    return nullptr;
}

TVGraphBrowserObject* TVGraphBrowserObject::rootObject() { return children_ || parent_ == nullptr ? this : parent_; }

void TVGraphBrowserObject::getRelativeLockState(int* lock, int* hide) const {
    *lock = lock_;
    *hide = hide_;
    for (const TVGraphBrowserObject* p = parent_; p != nullptr && !(*lock == 1 && *hide == 1); p = p->parent_) {
        if (*lock != 1) *lock = p->lock_;
        if (*hide != 1) *hide = p->hide_;
    }
}

TVGraphBrowserObject* TVGraphBrowserObject::addChild(const std::string& name, const std::string& objname, int hide,
                                                     int lock) {
    if (children_)
        for (auto& c : *children_)
            if (c->name_ == name) return c.get();
    if (!children_) children_ = std::make_unique<std::vector<std::unique_ptr<TVGraphBrowserObject>>>();
    children_->push_back(std::make_unique<TVGraphBrowserObject>(name, objname, hide, lock, this));
    return children_->back().get();
}

void TVGraphBrowserObject::removeChild(TVGraphBrowserObject* child) {
    if (!children_) return;
    std::erase_if(*children_, [child](const std::unique_ptr<TVGraphBrowserObject>& c) { return c.get() == child; });
    if (children_->empty()) children_.reset();
}

// --- the browser -----------------------------------------------------------------------------

TVGraphBrowser* browser_of(const ginfodf* gi) { return gi != nullptr ? gi->browser : nullptr; }

TVGraphBrowser::TVGraphBrowser(ginfodf* gi, tvkit::window* pane) : gi_(gi) {
    if (pane == nullptr) return;
    outline_ = std::make_unique<tvkit::outline>(*pane, std::vector<tvkit::table_column>{{"name", "Name", 180},
                                                                                         {"locked", "", 24}});
    outline_->image_column = "locked";
    outline_->children = [this](long item) {
        std::vector<long> v;
        if (item == 0) {
            if (root_) v.push_back(itemOf(root_.get()));
            return v;
        }
        const TVGraphBrowserObject* n = nodeOfItem(item);
        if (n != nullptr && n->children())
            for (const auto& c : *n->children()) v.push_back(itemOf(c.get()));
        return v;
    };
    outline_->row = [this](long item) {
        tvkit::row_dictionary r;
        const TVGraphBrowserObject* n = nodeOfItem(item);
        if (n == nullptr) return r;
        r.emplace_back("name", n->name());
        if (const std::string im = image(n); !im.empty() && im != "-") r.emplace_back("locked", lock_image());
        return r;
    };
    outline_->selection_changing = [this] {
        if (programmatic_) return;
        mouseClicked_ = true;
        if (gedigui().menu_reset) gedigui().menu_reset(gi_);
    };
    outline_->selection_changed = [this] {
        if (programmatic_) return;
        const std::vector<long> rows = outline_->selected_rows();
        selected_ = rows.empty() ? nullptr : nodeOfItem(outline_->item_at_row(rows.front()));
        selectionDidChange();
    };
    outline_->double_action = [this](long item) {
        if (const TVGraphBrowserObject* n = nodeOfItem(item))
            send_openobjectdialog_cmd(gi_, n->objname().substr(0, kNameMax - 1), ge_echo());
    };
}

TVGraphBrowser::~TVGraphBrowser() = default;

TVGraphBrowserObject* TVGraphBrowser::nodeOfItem(long item) const {
    return item >= 1 && item <= static_cast<long>(items_.size()) ? items_[static_cast<std::size_t>(item - 1)] : nullptr;
}

long TVGraphBrowser::itemOf(TVGraphBrowserObject* n) {
    auto it = std::find(items_.begin(), items_.end(), n);
    if (it != items_.end()) return static_cast<long>(it - items_.begin()) + 1;
    items_.push_back(n);
    return static_cast<long>(items_.size());
}

std::string TVGraphBrowser::image(const TVGraphBrowserObject* n) const {
    int lock = 0, hide = 0;
    n->getRelativeLockState(&lock, &hide);
    if (n->lock() == 1) return "lock16";
    if (lock == 1) return "lock16-inherited";
    return "-";
}

void TVGraphBrowser::reload() {
    // Nodes may have gone: items are numbered afresh.
    items_.clear();
    if (outline_) outline_->reload();
    std::erase_if(expanded_, [this](TVGraphBrowserObject* n) {
        return root_ == nullptr || (n != root_.get() && root_->findObjname(n->objname()) != n);
    });
    if (outline_)
        for (TVGraphBrowserObject* n : expanded_) outline_->expand(itemOf(n));
}

bool TVGraphBrowser::appendName(const std::string& path, const std::string& objname0, int hide, int lock) {
    std::string objname = objname0;
    if (!path.empty() && path[0] == '.') objname = objname.empty() ? objname : objname.substr(1);
    const std::vector<std::string> labels = split_labels(path);
    const bool dotted = labels.size() > 1;
    if (!root_ || !dotted) {
        if (root_) releaseRootObject();
        root_ = std::make_unique<TVGraphBrowserObject>(labels.front(), objname, hide, lock, nullptr);
        if (!dotted) return true;
    }
    TVGraphBrowserObject* cur = root_.get();
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        if (labels[i].empty()) return false;
        TVGraphBrowserObject* found = cur->findName(labels[i]);
        if (found == nullptr) return false;
        if (!found->hasChildren()) found->addChild(labels[i + 1], objname, hide, lock);
        cur = found;
    }
    cur->addChild(labels.back(), objname, hide, lock);
    return true;
}

bool TVGraphBrowser::modifyWithObjname(const std::string& objname, const std::string& action, int value) {
    TVGraphBrowserObject* n = root_ ? root_->findObjname(objname) : nullptr;
    if (n == nullptr) return false;
    if (action == "hide") n->setHide(value);
    else if (action == "lock") n->setLock(value);
    if (outline_) outline_->reload_item(itemOf(n), true);
    return true;
}

bool TVGraphBrowser::deleteWithObjname(const std::string& objname) {
    TVGraphBrowserObject* n = root_ ? root_->findObjname(objname) : nullptr;
    if (n == nullptr || n == root_.get()) return false;
    if (selected_ == n) selected_ = nullptr;
    if (lastExpandedParent_ == n) lastExpandedParent_ = nullptr;
    std::erase(expanded_, n);
    n->parent()->removeChild(n);
    reload();
    return true;
}

bool TVGraphBrowser::selectWithObjname(const std::string& objname) {
    TVGraphBrowserObject* n = root_ ? root_->findObjname(objname) : nullptr;
    if (n == nullptr) return false;
    if (lastExpandedParent_ != nullptr) {
        std::erase(expanded_, lastExpandedParent_);
        if (outline_) outline_->collapse(itemOf(lastExpandedParent_));
        lastExpandedParent_ = nullptr;
    }
    for (TVGraphBrowserObject* p = n->parent(); p != nullptr; p = p->parent()) {
        if (std::find(expanded_.begin(), expanded_.end(), p) != expanded_.end()) break;
        expanded_.push_back(p);
        if (outline_) outline_->expand(itemOf(p));
        lastExpandedParent_ = p;
    }
    selected_ = n;
    programmatic_ = true;
    if (outline_) outline_->select_rows({outline_->row_for_item(itemOf(n))});
    programmatic_ = false;
    return true;
}

std::string TVGraphBrowser::getFullNamePathWithObjname(const std::string& objname) {
    const TVGraphBrowserObject* n = root_ && !objname.empty() ? root_->findObjname(objname) : nullptr;
    if (n == nullptr) return "";
    std::string path = n->name();
    for (const TVGraphBrowserObject* p = n->parent(); p != nullptr; p = p->parent()) path = p->name() + "." + path;
    return path;
}

void TVGraphBrowser::reinit() {
    selectedObjectName_ = selected_ != nullptr ? selected_->objname() : "";
    releaseRootObject();
    lastExpandedParent_ = nullptr;
    send_browseropen_cmd(gi_, false);
}

void TVGraphBrowser::refresh() {
    selected_ = nullptr;
    lastExpandedParent_ = nullptr;
    if (root_ && std::find(expanded_.begin(), expanded_.end(), root_.get()) == expanded_.end())
        expanded_.push_back(root_.get());
    reload();
    if (!selectedObjectName_.empty()) {
        selectWithObjname(selectedObjectName_);
        selectedObjectName_.clear();
    }
}

void TVGraphBrowser::releaseRootObject() {
    selected_ = nullptr;
    lastExpandedParent_ = nullptr;
    expanded_.clear();
    root_.reset();
    reload();
}

void TVGraphBrowser::selectionDidChange() {
    if (!mouseClicked_) return;
    mouseClicked_ = false;
    lastExpandedParent_ = nullptr;
    if (selected_ == nullptr) {
        send_clearselection_cmd(gi_, ge_echo());
        return;
    }
    const std::string o = selected_->objname().substr(0, kNameMax - 1);
    stccpy(gi_->editstate.b_objname, o.c_str(), sizeof gi_->editstate.b_objname);
    send_browserselect_cmd(gi_, o, ge_echo());
}

// The shown rows in order: the root, and the children of expanded nodes.
namespace {
void shown(TVGraphBrowserObject* n, const std::vector<TVGraphBrowserObject*>& expanded, int depth,
           std::vector<std::pair<TVGraphBrowserObject*, int>>& out) {
    out.emplace_back(n, depth);
    if (!n->hasChildren() || std::find(expanded.begin(), expanded.end(), n) == expanded.end()) return;
    for (const auto& c : *n->children()) shown(c.get(), expanded, depth + 1, out);
}
}  // namespace

// Rows follow the nodes this browser has expanded (the outline's too).
TVGraphBrowserObject* TVGraphBrowser::nodeAtRow(long row) const {
    std::vector<std::pair<TVGraphBrowserObject*, int>> v;
    if (root_) shown(root_.get(), expanded_, 0, v);
    return row >= 0 && row < static_cast<long>(v.size()) ? v[static_cast<std::size_t>(row)].first : nullptr;
}

long TVGraphBrowser::rowOfObject(const std::string& objname) {
    TVGraphBrowserObject* n = root_ ? root_->findObjname(objname) : nullptr;
    if (n == nullptr) return -1;
    for (TVGraphBrowserObject* p = n->parent(); p != nullptr; p = p->parent()) {
        if (std::find(expanded_.begin(), expanded_.end(), p) != expanded_.end()) continue;
        expanded_.push_back(p);
        if (outline_) outline_->expand(itemOf(p));
    }
    std::vector<std::pair<TVGraphBrowserObject*, int>> v;
    shown(root_.get(), expanded_, 0, v);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].first == n) return static_cast<long>(i);
    return -1;
}

void TVGraphBrowser::userSelect(long row) {
    TVGraphBrowserObject* n = row >= 0 ? nodeAtRow(row) : nullptr;
    mouseClicked_ = true;
    programmatic_ = true;
    if (outline_)
        outline_->select_rows(n != nullptr ? std::vector<long>{outline_->row_for_item(itemOf(n))} : std::vector<long>{});
    programmatic_ = false;
    selected_ = n;
    selectionDidChange();
}

void TVGraphBrowser::userDoubleClick(long row) {
    if (const TVGraphBrowserObject* n = nodeAtRow(row))
        send_openobjectdialog_cmd(gi_, n->objname().substr(0, kNameMax - 1), ge_echo());
}

void TVGraphBrowser::userContextClick(long row) {
    if (gi_->editstate.busy) return;
    gedi_gui_hooks& g = gedigui();
    TVGraphBrowserObject* n = nodeAtRow(row);
    if (n == nullptr) return;
    userSelect(row);
    if (n->objname() == ".") return;
    if (g.menu_prepare && !g.menu_prepare(gi_, -1, -1)) return;
    send_rightclick_browser_cmd(gi_, n->objname(), ge_echo());
}

std::string TVGraphBrowser::dump() {
    // The whole tree, expanded or not.
    std::vector<std::pair<TVGraphBrowserObject*, int>> v;
    std::vector<TVGraphBrowserObject*> all;
    const std::function<void(TVGraphBrowserObject*)> every = [&](TVGraphBrowserObject* n) {
        all.push_back(n);
        if (n->hasChildren())
            for (const auto& c : *n->children()) every(c.get());
    };
    if (root_) {
        every(root_.get());
        shown(root_.get(), all, 0, v);
    }
    std::ostringstream o;
    for (const auto& [n, depth] : v)
        o << depth << '\t' << n->name() << '\t' << n->objname() << '\t' << n->hide() << '\t' << n->lock() << '\t'
          << image(n) << '\t' << (n->hasChildren() ? "+" : "-") << '\n';
    return o.str();
}

}  // namespace talvo::gui::graphwin
