// Runs a fuzz target's function over files and folders of files (its committed corpus and the
// reproducers of faults found), one after another in this process: the ordinary build's
// regression test of every input that ever stopped a target.
#include "FuzzSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Depth first: a file is added as it is, a folder is replaced by what lies below it. A missing
// path ends the process with status 2, so a mistyped corpus name cannot pass as an empty one.
void Collect(const std::string& path, std::vector<std::string>& files)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "replay: %s does not exist\n", path.c_str());
        std::exit(2);
    }
    if (!S_ISDIR(st.st_mode)) {
        files.push_back(path);
        return;
    }
    DIR* d = opendir(path.c_str());
    std::vector<std::string> names;
    // A folder that cannot be opened adds nothing. Skipping names with a leading dot also drops
    // "." and "..", which would otherwise make the recursion endless.
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    if (d) closedir(d);
    // readdir gives no fixed order; sorting makes the inputs of a folder run in the same order
    // each time.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) Collect(path + "/" + n, files);
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The texts of the target's expected stops in the list file.
std::vector<std::string> StopTexts(const std::string& listPath, const std::string& target)
{
    std::vector<std::string> texts;
    std::ifstream in(listPath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
        // The whole first field must equal the target, so "avi" does not pick up lines of
        // "avi_frame". For "avi", a tab, "bad index", a tab and a note, the tabs are at 3 and 13,
        // and the 9 characters from 4 are kept.
        if (tab == std::string::npos || line.compare(0, tab, target) != 0) continue;
        texts.push_back(line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1));
    }
    return texts;
}

// Runs each input in a child process that must stop with one of the texts in its output.
int ExpectStops(const std::vector<std::string>& files, const std::vector<std::string>& texts)
{
    int failures = 0;
    for (const std::string& f : files) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return 2;
        // The child takes the stop, so the parent survives it and goes on to the next input.
        pid_t child = fork();
        if (child == 0) {
            dup2(pipeFds[1], 1);
            dup2(pipeFds[1], 2);
            close(pipeFds[0]);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            // _exit does not flush stdio, and stdout into a pipe is buffered, so text still held
            // there would be lost.
            std::fflush(stdout);
            _exit(0);
        }
        // While the parent holds a write end, read never reports the end of the output.
        close(pipeFds[1]);
        std::string output;
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) output.append(buf, size_t(n));
        close(pipeFds[0]);
        int status = 0;
        // Waiting comes after the pipe is drained: a child with more output than the pipe holds
        // would block in its write and never exit.
        waitpid(child, &status, 0);
        bool listed = false;
        for (const std::string& t : texts) listed = listed || output.find(t) != std::string::npos;
        // A signal, as from abort, or a non-zero exit status counts as a stop; only a normal exit
        // with 0 does not.
        const bool stopped = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::fprintf(stderr, "replay: %s %s\n", f.c_str(),
                     stopped && listed ? "stopped as expected"
                     : stopped         ? "stopped, but not with an expected stop"
                                       : "did not stop");
        if (!(stopped && listed)) {
            std::fprintf(stderr, "%s", output.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

} // namespace

// Usage: replay INPUT... | replay --expect-stops LIST TARGET INPUT...
int main(int argc, char** argv)
{
    std::vector<std::string> files;
    if (argc > 3 && std::string(argv[1]) == "--expect-stops") {
        for (int i = 4; i < argc; ++i) Collect(argv[i], files);
        const std::vector<std::string> texts = StopTexts(argv[2], argv[3]);
        // With nothing to check the result is 2, not success.
        if (files.empty() || texts.empty()) {
            std::fprintf(stderr, "replay: no inputs or no expected stops for %s\n", argv[3]);
            return 2;
        }
        return ExpectStops(files, texts);
    }
    for (int i = 1; i < argc; ++i) Collect(argv[i], files);
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    for (const std::string& f : files) {
        const std::vector<uint8_t> bytes = ReadAll(f);
        // Printed before the run, since a stop here ends the whole process: the last name shown is
        // the input at fault.
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", f.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs ran\n", files.size());
    return 0;
}
