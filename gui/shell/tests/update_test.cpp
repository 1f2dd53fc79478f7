// The update pieces of talvo-gui: when the start-up check runs, archive
// names, the members an archive may hold, unpacking real archives (a member
// escaping the folder writes nothing), and the swap's moves and clean-up
// touching only the expected names, installing only a program unpacked
// afresh from an archive whose signature verifies (signed here with a key
// made for the test).
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/startup.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"
#include "gui/shell/update_gui.h"

namespace fs = std::filesystem;

namespace {

TEST(UpdateCheck, DueOnlyAfterTheIntervalAndAQuickGoodFirstCommand) {
    struct row {
        const char* what;
        int last, interval;
        double took;
        unsigned rc;
        bool query, due;
    } rows[] = {
        {"never checked", 0, 7, 1, 0, true, true},
        {"6 days ago, interval 7", 1000 - 6, 7, 1, 0, true, false},
        {"7 days ago, interval 7", 1000 - 7, 7, 1, 0, true, true},
        {"interval 0: every start", 1000, 0, 1, 0, true, true},
        {"first command took 10.5 s", 0, 7, 10.5, 0, true, false},
        {"first command took 10 s", 0, 7, 10, 0, true, true},
        {"first command failed", 0, 7, 1, 111, true, false},
        {"checking off", 0, 7, 1, 0, false, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(talvo::gui::update_check_due(1000, r.last, r.interval, r.took, r.rc, r.query), r.due) << r.what;
}

TEST(UpdateExec, ArchiveNames) {
    EXPECT_EQ(talvo::gui::exec_archive_name("talvo-gui"), "talvo-gui.tgz");
    EXPECT_EQ(talvo::gui::exec_archive_name("prog.bin"), "prog.tgz");
    EXPECT_EQ(talvo::gui::exec_archive_name(".hidden"), ".hidden.tgz");
    EXPECT_EQ(talvo::gui::exec_archive_name("a.b.c"), "a.b.tgz");
}

TEST(UpdateExec, ArchiveMembers) {
    struct row {
        std::vector<std::string> names;
        std::vector<char> types;
        bool safe;
    } rows[] = {
        {{"talvo-gui.app/", "talvo-gui.app/talvo-gui"}, {'d', '-'}, true},
        {{"../x"}, {'-'}, false},
        {{"talvo-gui.app/../../x"}, {'-'}, false},
        {{"/etc/x"}, {'-'}, false},
        {{"talvo-gui.app/lib"}, {'l'}, false},  // a link could point anywhere
        {{"talvo-gui.app/h"}, {'h'}, false},
        {{"a..b/c"}, {'-'}, true},             // ".." only as a whole component
        {{}, {}, false},
    };
    for (const row& r : rows) {
        std::string why;
        EXPECT_EQ(talvo::gui::archive_members_safe(r.names, r.types, &why), r.safe)
            << (r.names.empty() ? "" : r.names[0]);
    }
}

class UpdateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gset_update_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "pack/talvo-gui.app");
        std::ofstream(dir / "pack/talvo-gui.app/talvo-gui") << "#!/bin/sh\n";
        static bool once = false;
        if (!once) {
            talvo::init_tmp();
            // Alerts are logged and answered by default.
            setenv("TALVO_GUI_OUT", fs::temp_directory_path().c_str(), 1);
            tvkit_tests::test_app("t");
            once = true;
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    // tar run in dir/pack with the arguments given (test fixture only).
    void tar(const std::string& args) {
        const std::string cmd = "cd '" + (dir / "pack").string() + "' && tar " + args + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    fs::path dir;
};

TEST_F(UpdateFiles, UnpacksAGoodArchiveIntoTheNewFolder) {
    fs::create_directories(dir / "swap");
    tar("-czf ../swap/talvo-gui.tgz talvo-gui.app");
    std::ofstream(dir / "swap/talvo-gui.tgz.sig") << "sig\n";
    std::string bundle;
    EXPECT_EQ(talvo::gui::exectouch((dir / "swap/talvo-gui.tgz").string(), &bundle), 0);
    EXPECT_EQ(bundle, (dir / "swap/TALVONEW/talvo-gui.app").string());
    EXPECT_TRUE(fs::exists(dir / "swap/TALVONEW/talvo-gui.app/talvo-gui"));
    EXPECT_FALSE(fs::exists(dir / "swap/talvo-gui.tgz"));
    // The archive and its signature stay beside the bundle for the swap.
    EXPECT_TRUE(fs::exists(dir / "swap/TALVONEW/talvo-gui.tgz"));
    EXPECT_TRUE(fs::exists(dir / "swap/TALVONEW/talvo-gui.tgz.sig"));
}

TEST_F(UpdateFiles, RefusesMembersOutsideTheFolderAndWritesNothing) {
    fs::create_directories(dir / "swap");
    // An archive holding ../x beside a good bundle.
    const std::string py = "python3 -c 'import sys, tarfile, io\n"
                           "t = tarfile.open(sys.argv[1], \"w:gz\")\n"
                           "t.add(sys.argv[2], arcname=\"talvo-gui.app\")\n"
                           "i = tarfile.TarInfo(\"../x\"); d = b\"outside\\n\"; i.size = len(d)\n"
                           "t.addfile(i, io.BytesIO(d))' '" +
                           (dir / "swap/talvo-gui.tgz").string() + "' '" + (dir / "pack/talvo-gui.app").string() + "'";
    ASSERT_EQ(std::system(py.c_str()), 0);
    std::string bundle;
    EXPECT_EQ(talvo::gui::exectouch((dir / "swap/talvo-gui.tgz").string(), &bundle), 691);
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_FALSE(fs::exists(dir / "swap/x"));
    EXPECT_FALSE(fs::exists(dir / "swap/TALVONEW"));
    // A symbolic link member is refused too.
    fs::create_symlink("/etc", dir / "pack/talvo-gui.app/etc");
    tar("-czf ../swap/talvo-gui.tgz talvo-gui.app");
    EXPECT_EQ(talvo::gui::exectouch((dir / "swap/talvo-gui.tgz").string(), &bundle), 691);
    EXPECT_FALSE(fs::exists(dir / "swap/TALVONEW"));
}

// The bytes in hexadecimal, as key and signature files hold them.
std::string hexof(const unsigned char* p, std::size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
    return s + "\n";
}

TEST_F(UpdateFiles, SwapInstallsOnlyWhatASignedArchiveHoldsAndCleanupRemovesOnlyTheBackup) {
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    std::ofstream(dir / "test.key") << hexof(pk, sizeof pk);
    const std::string key = (dir / "test.key").string();
    // The archive of a bundle holding "new", and its signature.
    std::ofstream(dir / "pack/talvo-gui.app/new") << "new\n";
    tar("-czf ../signed.tgz talvo-gui.app");
    std::ifstream in(dir / "signed.tgz", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
    // A folder whose name holds quotes, a dollar and a backquote, with a
    // bundle planted in TALVONEW beside the archive.
    const fs::path swap = dir / "s \"$(touch pwned)`x`";
    auto stage = [&](const std::string& signature) {
        fs::create_directories(swap / "TALVONEW/talvo-gui.app");
        std::ofstream(swap / "TALVONEW/talvo-gui.app/planted") << "planted\n";
        fs::copy_file(dir / "signed.tgz", swap / "TALVONEW/talvo-gui.tgz", fs::copy_options::overwrite_existing);
        std::ofstream(swap / "TALVONEW/talvo-gui.tgz.sig") << signature;
    };
    fs::create_directories(swap / "talvo-gui.app");
    std::ofstream(swap / "talvo-gui.app/old") << "old\n";
    // Signed with another key, or not at all: nothing installed, and the
    // program the swap put aside goes back.
    unsigned char other[crypto_sign_BYTES];
    crypto_sign_detached(other, nullptr, reinterpret_cast<const unsigned char*>("x"), 1, sk);
    for (const std::string& bad : {hexof(other, sizeof other), std::string("none\n")}) {
        stage(bad);
        EXPECT_EQ(talvo::gui::verify_new_archive(swap.string(), key, true), 639);
        fs::rename(swap / "talvo-gui.app", swap / "talvo-gui-old.app");
        EXPECT_FALSE(talvo::gui::perform_update(swap.string() + "/", key));
        EXPECT_TRUE(fs::exists(swap / "talvo-gui.app/old"));
        EXPECT_FALSE(fs::exists(swap / "talvo-gui-old.app"));
        EXPECT_TRUE(fs::exists(swap / "TALVONEW/talvo-gui.app/planted"));
    }
    // Signed: the program comes unpacked afresh from the archive.
    stage(hexof(sig, sizeof sig));
    EXPECT_EQ(talvo::gui::verify_new_archive(swap.string(), key, true), 0);
    EXPECT_TRUE(talvo::gui::perform_update(swap.string() + "/", key));
    EXPECT_TRUE(fs::exists(swap / "talvo-gui.app/new"));
    EXPECT_FALSE(fs::exists(swap / "talvo-gui.app/planted"));
    EXPECT_TRUE(fs::exists(swap / "talvo-gui-old.app/old"));
    EXPECT_FALSE(fs::exists(swap / "TALVONEW"));
    EXPECT_FALSE(fs::exists("pwned"));
    // The clean-up: the backup goes, a neighbour and a link's target stay.
    fs::create_directories(dir / "keep");
    std::ofstream(dir / "keep/file") << "k\n";
    fs::create_directory_symlink(dir / "keep", swap / "talvo-gui-old.app/link");
    fs::create_directories(swap / "talvo-gui-older.app");
    talvo::gui::perform_cleanup(swap.string());
    EXPECT_FALSE(fs::exists(swap / "talvo-gui-old.app"));
    EXPECT_TRUE(fs::exists(dir / "keep/file"));
    EXPECT_TRUE(fs::exists(swap / "talvo-gui-older.app"));
    EXPECT_TRUE(fs::exists(swap / "talvo-gui.app/new"));
    // Nothing to move: refused, nothing changed.
    EXPECT_FALSE(talvo::gui::perform_update(swap.string(), key));
    EXPECT_TRUE(fs::exists(swap / "talvo-gui.app/new"));
}

}  // namespace
