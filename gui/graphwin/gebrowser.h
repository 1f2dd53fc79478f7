// The Graph Editor's object browser: the graph's objects as a tree with
// hide and lock flags, described object by object by the editor's class
// programs (through _gedi browser) and shown in an outline in the graph
// window's drawer. Selecting a row selects the object in the editor, a
// double click opens its dialog, a contextual click asks for its menu.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

class TVGraphBrowserObject {
public:
    TVGraphBrowserObject(std::string name, std::string objname, int hide, int lock, TVGraphBrowserObject* parent)
        : name_(std::move(name)), objname_(std::move(objname)), hide_(hide), lock_(lock), parent_(parent) {}
    // Pre-order searches of the subtree by object name and by label.
    TVGraphBrowserObject* findObjname(const std::string& objname) {
        return findBy(&TVGraphBrowserObject::objname_, objname);
    }
    TVGraphBrowserObject* findName(const std::string& name) { return findBy(&TVGraphBrowserObject::name_, name); }
    // The node itself when it has children, else its parent.
    TVGraphBrowserObject* rootObject();
    // Its own lock and hide, each replaced by an ancestor's while not 1.
    void getRelativeLockState(int* lock, int* hide) const;
    // The child of that label, made when there is none (an existing child
    // keeps its object name and flags).
    TVGraphBrowserObject* addChild(const std::string& name, const std::string& objname, int hide, int lock);
    // Removes a child; the children array goes with the last one.
    void removeChild(TVGraphBrowserObject* child);
    void setHide(int h) { hide_ = h; }
    void setLock(int l) { lock_ = l; }
    int hide() const { return hide_; }
    int lock() const { return lock_; }
    bool hasChildren() const { return children_ != nullptr; }
    const std::vector<std::unique_ptr<TVGraphBrowserObject>>* children() const { return children_.get(); }
    TVGraphBrowserObject* parent() const { return parent_; }
    const std::string& objname() const { return objname_; }
    const std::string& name() const { return name_; }

private:
    TVGraphBrowserObject* findBy(std::string TVGraphBrowserObject::*field, const std::string& value);
    std::string name_, objname_;
    int hide_ = 0, lock_ = 0;
    TVGraphBrowserObject* parent_ = nullptr;
    std::unique_ptr<std::vector<std::unique_ptr<TVGraphBrowserObject>>> children_;
};

class TVGraphBrowser {
public:
    // The browser of a graph; its outline is shown in pane when one is given.
    TVGraphBrowser(ginfodf* gi, tvkit::window* pane);
    ~TVGraphBrowser();
    TVGraphBrowser(const TVGraphBrowser&) = delete;
    TVGraphBrowser& operator=(const TVGraphBrowser&) = delete;

    bool appendName(const std::string& path, const std::string& objname, int hide, int lock);
    bool modifyWithObjname(const std::string& objname, const std::string& action, int value);
    bool deleteWithObjname(const std::string& objname);
    bool selectWithObjname(const std::string& objname);
    // The labels from the root down to the object's node joined by "."
    // ("" when it is not in the tree).
    std::string getFullNamePathWithObjname(const std::string& objname);
    void reinit();
    void refresh();
    void releaseRootObject();
    TVGraphBrowserObject* root() { return root_.get(); }

    // The user's acts on a shown row (from 0): a click selecting it (or
    // nothing, row -1), a double click, a contextual click.
    void userSelect(long row);
    void userDoubleClick(long row);
    void userContextClick(long row);
    // The shown row of an object, its ancestors expanded first (-1: none).
    long rowOfObject(const std::string& objname);
    // "depth TAB label TAB object TAB hide TAB lock TAB image TAB expandable"
    // lines of the shown tree.
    std::string dump();

private:
    void reload();
    void selectionDidChange();
    TVGraphBrowserObject* nodeOfItem(long item) const;
    long itemOf(TVGraphBrowserObject* n);
    TVGraphBrowserObject* nodeAtRow(long row) const;
    std::string image(const TVGraphBrowserObject* n) const;
    ginfodf* gi_;
    std::unique_ptr<TVGraphBrowserObject> root_;
    TVGraphBrowserObject* lastExpandedParent_ = nullptr;
    std::string selectedObjectName_;
    bool mouseClicked_ = false, programmatic_ = false;
    std::unique_ptr<tvkit::outline> outline_;
    std::vector<TVGraphBrowserObject*> items_;  // outline item n + 1 is items_[n]
    std::vector<TVGraphBrowserObject*> expanded_;
    TVGraphBrowserObject* selected_ = nullptr;
};

TVGraphBrowser* browser_of(const ginfodf* gi);

}  // namespace talvo::gui::graphwin
