// The batch log of a run started with -b or -s: its name, taken from the
// do-file of the first command, and its opening in the working directory,
// attached to the results stream. Both programs start batch mode with it.
#include "engine/output/batchlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

void to_stderr(const std::string& text) { talvo_write(2, text.data(), static_cast<long>(text.size())); }

}  // namespace

batchrundf batchrun;

// The words of text split at blanks (runs of blanks count as one).
void split_words(const char* text, std::vector<std::string>& out) {
    if (!text) return;
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        const char* s = p;
        while (*p != '\0' && *p != ' ') ++p;
        out.emplace_back(s, p);
    }
}

int getfn(char* out, const char* cmdline, int markup) {
    const char* suffix = markup ? ".tmcl" : ".log";
    stccpy(out, markup ? "talvo.tmcl" : "talvo.log", 500);
    std::vector<std::string> words;
    split_words(cmdline, words);
    if (words.empty()) return 1;
    if (words[0].size() > 6 || (words[0] != "do" && words[0] != "run")) return 0;
    if (words.size() < 2 || words[1].size() > 498) return 0;
    // The do-file's base name: after the last "/", up to the first ".".
    std::string base = words[1];
    std::erase(base, '"');
    if (const auto slash = base.rfind('/'); slash != std::string::npos) base.erase(0, slash + 1);
    if (const auto dot = base.find('.'); dot != std::string::npos) base.erase(dot);
    if (base.empty()) return 0;
    stccpy(out, (base + suffix).c_str(), 500);
    return 0;
}

int inibatch(const char* cmdline, int markup) {
    char name[500];
    if (getfn(name, cmdline, markup) != 0) {
        to_stderr("-b specified with no command\n");
        return 1;
    }
    batchrun.batchlog = name;
    std::vector<std::string> words;
    split_words(cmdline, words);
    batchrun.batchfn.clear();
    if (words.size() >= 2 && (words[0] == "do" || words[0] == "run")) {
        batchrun.batchfn = words[1];
        std::erase(batchrun.batchfn, '"');
    }
    pfilewcd(name, sizeof name);
    const mode_t mode = static_cast<mode_t>(0666 & ~procenv.usermask);
    int fd;
    do {
        fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        to_stderr(std::string("unable to open `") + name + "'\n");
        return 1;
    }
    batchrun.batchfd = fd;
    if (!tmlstreams.tml_reswin) return 0;
    if (markup)
        tmlset_log_input(tmlstreams.tml_reswin, fd, 1);
    else
        tmlset_log_output(tmlstreams.tml_reswin, fd, 1);
    return 0;
}

}  // namespace talvo
