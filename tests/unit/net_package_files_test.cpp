// Package-site files: the table of contents, package descriptions and
// tracking-file records as read, and the tracking file's two rewrites
// (counter, backup, failure leaving it unchanged).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/package_files.h"
#include "engine/net/stsio.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// Runs the loaders and the tracking-file rewrites on real files in a scratch directory that gtest
// sets up anew for each test. Text goes to disk through spit, is opened as a stream by toc or pkg
// and parsed into a tocdf or pkgdf, whose strings are offsets resolved with text(). The tracking
// test is one long sequence: its adds build talvo.trk from a loaded package, and the read-back,
// the drop and the first failure case work on what earlier steps left on disk, so those steps
// cannot be reordered.
class PackageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing is written while
        // dir_ is still empty and at("x") would mean "/x".
        ASSERT_TRUE(scratch_.make("talvo_pkg"));
        dir_ = scratch_.path();
    }
    std::string at(const std::string& rel) const { return dir_ + "/" + rel; }
    void spit(const std::string& rel, const std::string& text) const {
        // Binary mode keeps the \r\n pairs in the test texts as typed. The temporary stream closes
        // at the end of the statement, so the text is on disk before a loader opens it.
        std::ofstream(at(rel), std::ios::binary) << text;
    }
    std::string slurp(const std::string& rel) const {
        std::ifstream in(at(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int toc(const std::string& text, tocdf& t) {
        spit("talvo.toc", text);
        stsiodf s;
        // -99 marks a stream that would not open; the loader results expected in these tests are
        // 0, -1 and the 6xx codes, so the two cannot be confused.
        if (stsio_open(&s, at("talvo.toc").c_str(), 1) != 0) return -99;
        const int rc = loadtocfile_u(t, &s);
        stsio_close(&s);
        return rc;
    }
    // With tracking 0 the text is read as a site's package, where an S line is only a description;
    // 1 is the mode used for records of talvo.trk.
    int pkg(const std::string& text, pkgdf& p, int tracking = 0) {
        spit("p.pkg", text);
        stsiodf s;
        if (stsio_open(&s, at("p.pkg").c_str(), 1) != 0) return -99;
        const int rc = loadpkgfile_u(p, &s, tracking);
        stsio_close(&s);
        return rc;
    }
    testsup::scratch_dir scratch_;
    std::string dir_;
};

TEST_F(PackageFiles, TableOfContents) {
    auto t = std::make_unique<tocdf>();
    ASSERT_EQ(toc("v 3\nd  My site \nd\nt sub  A folder \np\tmypkg My package\np - Just text\n"
                  "l other http://x/y Elsewhere\nx ignored\nOFF \n",
                  *t),
              0);
    EXPECT_EQ(t->version, 3);
    ASSERT_EQ(t->descriptions, 2);
    // Both blanks after the d and the one at the end are gone, unlike a package description, which
    // keeps extra leading blanks.
    EXPECT_STREQ(t->text(t->description[0]), "My site");
    EXPECT_STREQ(t->text(t->description[1]), "");
    ASSERT_EQ(t->entries, 4);
    EXPECT_EQ(t->kind[0], 0);
    EXPECT_STREQ(t->text(t->entryname[0]), "sub");
    EXPECT_STREQ(t->text(t->entrytext[0]), "A folder");
    EXPECT_STREQ(t->text(t->entryname[1]), "mypkg");  // a tab counts as the blank
    EXPECT_STREQ(t->text(t->entrytext[1]), "My package");
    EXPECT_STREQ(t->text(t->entryname[2]), "-");
    EXPECT_EQ(t->kind[3], 2);
    EXPECT_STREQ(t->text(t->linkname[3]), "other");
    EXPECT_STREQ(t->text(t->entryname[3]), "http://x/y");
    EXPECT_STREQ(t->text(t->entrytext[3]), "Elsewhere");
    EXPECT_EQ(t->unavailable, 0);  // "OFF " is not the mark

    // The same tocdf is loaded again: entries drops from 4 to 1, so each load starts its counts
    // afresh. Reading stops at OFF, which is why the entry for b is not counted.
    ASSERT_EQ(toc("p a A\nOFF\np b B\n", *t), 0);
    EXPECT_EQ(t->unavailable, 1);
    EXPECT_EQ(t->entries, 1);
    // Versions that do not count, then one too new after a line was read.
    ASSERT_EQ(toc("v 0\nv x\nv\n", *t), 0);
    EXPECT_EQ(t->version, 1);
    // The 610 comes only when the v line is reached, so the entry read before it stays in the
    // structure.
    EXPECT_EQ(toc("p a A\nv 4\np b B\n", *t), 610);
    EXPECT_EQ(t->entries, 1);
    // More than 150 entries: the first 150 stay.
    std::string many;
    for (int k = 0; k < 160; ++k) many += "p pkg" + std::to_string(k) + " text\n";
    // Surplus entries are dropped without an error, whereas too many files in a package give 640.
    ASSERT_EQ(toc(many, *t), 0);
    EXPECT_EQ(t->entries, 150);
}

TEST_F(PackageFiles, PackageDescriptions) {
    auto p = std::make_unique<pkgdf>();
    // The bare e line ends the package with result 0, so after.ado is not read. A line starting
    // with "ex" is no end mark and becomes a description; the comment line and the blank line add
    // nothing.
    ASSERT_EQ(pkg("v 3\r\nd My package  \r\nd   indented\r\nd\r\nF Sub/MyCmd.ADO\r\nf mycmd.hlp\r\nf data.dta\r\n"
                  "* comment\r\n   \r\nS /some/dir\r\nex\r\ne anything\r\nf after.ado\r\n",
                  *p),
              0);
    EXPECT_EQ(p->version, 3);
    ASSERT_EQ(p->descriptions, 5);
    EXPECT_STREQ(p->text(p->description[0]), "My package");
    // One blank after the d is the separator and the others belong to the text: "d   indented"
    // keeps two of its three.
    EXPECT_STREQ(p->text(p->description[1]), "  indented");
    EXPECT_STREQ(p->text(p->description[2]), "");
    EXPECT_STREQ(p->text(p->description[3]), "S /some/dir");  // from a site: a description
    EXPECT_STREQ(p->text(p->description[4]), "ex");
    ASSERT_EQ(p->files, 3);
    EXPECT_STREQ(p->text(p->filename[0]), "Sub/MyCmd.ADO");
    EXPECT_EQ(p->filekind[0], 1);
    EXPECT_EQ(p->filekind[1], 1);  // .hlp is one of the system's kinds
    EXPECT_EQ(p->filekind[2], 0);
    // No U line was read, so the stamp keeps its value for none.
    EXPECT_EQ(p->stamp, -1);

    // Platform lines.
    p = std::make_unique<pkgdf>();
    // the words of this platform; another platform's lines are skipped
    const std::string gen = exec_genclass, cls = exec_class;
    // Two of the six lines add a file. The platform word alone adds nothing, two names give source
    // and target, and one name leaves sourcename at -1. The h line passes because mine.plugin is
    // already listed. The result is -1 because the text ends without an e line.
    ASSERT_EQ(pkg("g OSX.X8664 x.plugin\ng " + gen + "\ng " + gen + " a/b.plugin mine.plugin\nG " + cls +
                      " c.dat\nG osx.x8664-px y.plugin\nh mine.plugin\n",
                  *p),
              -1);
    ASSERT_EQ(p->files, 2);
    EXPECT_STREQ(p->text(p->filename[0]), "mine.plugin");
    EXPECT_STREQ(p->text(p->sourcename[0]), "a/b.plugin");
    EXPECT_EQ(p->filekind[0], 1);
    EXPECT_EQ(p->sourcename[1], -1);
    EXPECT_EQ(p->filekind[1], 1);
    p = std::make_unique<pkgdf>();
    // Blanks after the platform word make this a line with an empty file name, which is refused;
    // the word with nothing after it was passed over above.
    EXPECT_EQ(pkg("g " + gen + "   \n", *p), 641);
    p = std::make_unique<pkgdf>();
    // An h line can only name a file listed before it, so order within the package matters.
    EXPECT_EQ(pkg("h late.plugin\ng " + gen + " late.plugin\n", *p), 601);

    // 100 files are accepted, the 101st is 640; a 101st description is dropped.
    std::string files, descs;
    for (int k = 0; k < 101; ++k) {
        files += "f f" + std::to_string(k) + ".ado\n";
        descs += "d line " + std::to_string(k) + "\n";
    }
    p = std::make_unique<pkgdf>();
    EXPECT_EQ(pkg(files, *p), 640);
    EXPECT_EQ(p->files, 100);
    p = std::make_unique<pkgdf>();
    EXPECT_EQ(pkg(descs, *p), -1);
    EXPECT_EQ(p->descriptions, 100);
    p = std::make_unique<pkgdf>();
    EXPECT_EQ(pkg("v 4\n", *p), 610);
}

TEST_F(PackageFiles, TrackingFile) {
    auto p = std::make_unique<pkgdf>();
    // data.dta is of kind 0, and the record expected below has no line for it.
    ASSERT_EQ(pkg("d My package\nF Sub/MyCmd.ADO\nf mycmd.hlp\nf data.dta\nG " + std::string(exec_genclass) + " demo.plugin\ne\n", *p), 0);
    // A site load leaves the source and name to the caller; addtopkgbuf stores the text in the
    // package's own buffer and returns the offset that text() takes.
    p->source = addtopkgbuf(*p, "http://127.0.0.1:1/");
    p->name = addtopkgbuf(*p, "mypkg.pkg");
    std::snprintf(p->date, sizeof p->date, "17 Dec 2026");
    ASSERT_EQ(addtotrk(dir_.c_str(), *p), 0);
    EXPECT_EQ(p->stamp, 1);
    const std::string header =
        "*! version 1.0.0\n* Do not erase or edit this file\n* It is used by Talvo to track the ado and help\n"
        "* files you have installed.\n\n";
    // Sub/ is dropped and each file goes under its own first letter, case kept: Sub/MyCmd.ADO
    // becomes M/MyCmd.ADO.
    const std::string record = "S http://127.0.0.1:1/\nN mypkg.pkg\nD 17 Dec 2026\nU 1\nd My package\n"
                               "f M/MyCmd.ADO\nf m/mycmd.hlp\nf d/demo.plugin\ne\n";
    EXPECT_EQ(slurp("talvo.trk"), "* 00000001\n" + header + record);
    // The first add creates talvo.trk, so there is no earlier content to back up.
    EXPECT_FALSE(fs::exists(at("backup.trk")));
    ASSERT_EQ(addtotrk(dir_.c_str(), *p), 0);
    EXPECT_EQ(p->stamp, 2);
    // The counter line is "* ", eight digits and a newline, 11 characters in all.
    EXPECT_EQ(slurp("talvo.trk").substr(0, 11), "* 00000002\n");
    EXPECT_EQ(slurp("backup.trk").substr(0, 11), "* 00000001\n");
    int counter = 0;
    ASSERT_EQ(getcuruid(&counter, dir_.c_str()), 0);
    EXPECT_EQ(counter, 2);

    // Records read back in tracking mode: "S" sets the source there.
    stsiodf s;
    ASSERT_EQ(open_trkfile(&s, dir_.c_str()), 0);
    std::vector<int> stamps;
    auto r = std::make_unique<pkgdf>();
    // Each call reads one record and leaves the stream at the next, so the stream stays open
    // throughout the loop, which ends at the first nonzero result.
    while (loadpkgfile_u(*r, &s, 1) == 0) {
        stamps.push_back(r->stamp);
        EXPECT_STREQ(r->text(r->source), "http://127.0.0.1:1/");
        EXPECT_EQ(r->files, 3);
        EXPECT_STREQ(r->text(r->filename[0]), "M/MyCmd.ADO");  // the first letter as typed
    }
    stsio_close(&s);
    EXPECT_EQ(stamps, (std::vector<int>{1, 2}));

    // Dropping keeps the counter; a stray next.trk goes.
    spit("next.trk", "stray");
    ASSERT_EQ(droptrkrecord(dir_.c_str(), 1), 0);
    const std::string after = slurp("talvo.trk");
    EXPECT_EQ(after.substr(0, 11), "* 00000002\n");
    // The newline in the search text keeps "U 1" from matching a stamp such as 10.
    EXPECT_EQ(after.find("U 1\n"), std::string::npos);
    EXPECT_NE(after.find("U 2\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(at("next.trk")));

    // A failed rename leaves talvo.trk unchanged.
    const std::string before = slurp("talvo.trk");
    // The second add left a backup.trk here, and mkdir would fail while that name is taken.
    fs::remove(at("backup.trk"));
    ::mkdir(at("backup.trk").c_str(), 0755);  // cannot be replaced by a file
    // An entry inside keeps the directory from being removed as an empty one, so the backup step
    // has to fail.
    fs::create_directory(at("backup.trk/x"));
    EXPECT_NE(addtotrk(dir_.c_str(), *p), 0);
    EXPECT_EQ(slurp("talvo.trk"), before);
    fs::remove_all(at("backup.trk"));

    // A record that cannot be read stops the drop and loses nothing.
    spit("talvo.trk", "* 00000005\n" + header + record + "v 4\n" + record);
    const std::string bad = slurp("talvo.trk");
    // Stamp 1 is in the first record, which reads well; the 610 comes from the v 4 line after it,
    // so the drop reads on past its match before it replaces anything.
    EXPECT_EQ(droptrkrecord(dir_.c_str(), 1), 610);
    EXPECT_EQ(slurp("talvo.trk"), bad);
    // A counter at eight nines cannot be raised.
    spit("talvo.trk", "* 99999999\n" + header);
    // 99999999 + 1 needs nine digits and the counter line holds eight.
    EXPECT_EQ(addtotrk(dir_.c_str(), *p), 603);
    EXPECT_EQ(slurp("talvo.trk"), "* 99999999\n" + header);
}

}  // namespace
}  // namespace talvo
