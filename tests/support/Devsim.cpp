// Running the simulator from tests.
#include "Devsim.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Starts at index 1, so a leading slash never yields an empty path: "/a/b" makes "/a", then
// "/a/b". Results are ignored because folders that already exist make mkdir fail as a matter of
// course.
void MakeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
}

// Callback for nftw: remove() takes files as well as empty folders, and a nonzero result ends the
// walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// A cross build's programs run under its emulator (qemu-arm), which cannot start another
// foreign program by itself: the simulator is started through it too. TEST_EMULATOR is the
// emulator's command line, words separated by spaces.
std::vector<std::string> EmulatorWords()
{
    std::vector<std::string> words;
#ifdef TEST_EMULATOR
    std::istringstream in(TEST_EMULATOR);
    // Splits on whitespace only, so quotes have no effect and no word can contain a space.
    for (std::string w; in >> w;) words.push_back(w);
#endif
    return words;
}

} // namespace

std::string DevsimPath() { return std::string(BUILD_ROOT) + "/bin/devsim"; }

// Forks the simulator with stdout and stderr joined in one pipe, collects that output until it
// ends, then reaps the child and parses the run.json of its output folder. Failures before the
// fork leave their message in the output.
DevsimResult RunDevsim(const std::vector<std::string>& givenArgs, bool inPlaceOnGivenDevice)
{
    DevsimResult r;
    r.outDir = "out";
    std::vector<std::string> args = givenArgs;
    bool device = false, inPlace = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The bound keeps a trailing --out without a value from reading past the end; the last
        // --out given wins.
        if (i + 1 < args.size() && args[i] == "--out") r.outDir = args[i + 1];
        device = device || args[i] == "--device";
        inPlace = inPlace || args[i] == "--in-place";
    }
    if (device && !inPlace && inPlaceOnGivenDevice) args.push_back("--in-place");

    int fds[2];
    if (pipe(fds) != 0) {
        r.output = std::string("cannot make a pipe: ") + strerror(errno);
        return r;
    }
    std::string program = DevsimPath();
    std::vector<std::string> prefix = EmulatorWords();
    // These pointers borrow from prefix, devsim and args, so none of the three may change before
    // execv.
    std::vector<char*> argv;
    for (const std::string& w : prefix) argv.push_back(const_cast<char*>(w.c_str()));
    // With an emulator of two words, argv is those two words, the simulator's path, then the
    // arguments. execv does not search PATH, so the first word must itself be a path.
    if (!prefix.empty()) program = prefix[0];
    const std::string devsim = DevsimPath();
    argv.push_back(const_cast<char*>(devsim.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        r.output = std::string("cannot fork: ") + strerror(errno);
        return r;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(program.c_str(), argv.data());
        fprintf(stderr, "cannot run %s: %s\n", program.c_str(), strerror(errno));
        // _exit skips the exit handlers and stream buffers inherited from the test process. The
        // message above reaches the caller through the pipe.
        _exit(127);
    }
    // While the parent holds a write end, read() would never report the end of the output.
    close(fds[1]);
    char buf[65536];
    // Drained before waitpid: a child that fills the pipe would block on writing and never exit.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal has no exit status and reports -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::string text = ReadText(r.outDir + "/run.json");
    if (!text.empty()) r.hasRun = KRT::Value::parse(text, r.run);
    return r;
}

TempDir::TempDir()
{
    std::string base = std::string(BUILD_ROOT) + "/test-output/tmp";
    MakeDirs(base);
    std::string name = "dir";
    // Null when no test is running; the folder is then named "dir".
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
    }
    std::string tmpl = base + "/" + name + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    buf.push_back(0);
    if (mkdtemp(buf.data())) mPath = buf.data();
}

TempDir::~TempDir()
{
    const char* keep = getenv("KEEP_TEST_OUTPUT");
    if (mPath.empty() || (keep && std::string(keep) == "1")) return;
    // FTW_DEPTH visits contents before their folder, so each folder is empty when removed;
    // FTW_PHYS removes links without following them.
    nftw(mPath.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool CopyTree(const std::string& from, const std::string& to)
{
    struct stat st;
    if (stat(from.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        // An existing target folder is accepted, so the copy merges into it.
        if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) return false;
        DIR* d = opendir(from.c_str());
        if (!d) return false;
        bool ok = true;
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            // The platform's picture caches (ignored files a demo run leaves in the sample
            // device) are made again from the items, so no copy depends on earlier runs.
            if (name == ".thumbs") continue;
            // The recursive call comes first, so one failed entry does not stop the others from
            // being copied.
            ok = CopyTree(from + "/" + name, to + "/" + name) && ok;
        }
        closedir(d);
        return ok;
    }
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    // The last short read sets the fail state but still holds data, hence the gcount test: 100000
    // bytes arrive as 65536, then 34464.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out.write(buf, in.gcount());
    return in.eof() && static_cast<bool>(out);
}

std::string CopySampleDevice(const std::string& to)
{
    const std::string from = std::string(PROJECT_ROOT) + "/sim/device";
    std::string dir = to.empty() || to.back() != '/' ? to + "/" : to;
    if (!CopyTree(from, dir.substr(0, dir.size() - 1))) return std::string();
    KRT::Value settings;
    if (!KRT::Value::parse(ReadText(dir + "device.json"), settings)) return std::string();
    KRT::Value& titles = settings["titles"];
    for (const std::string& stem : titles.getMemberNames()) {
        std::string path = titles[stem]["path"].asString();
        // Relative title paths would break in the copy's new place, so "../x" becomes the sample
        // device's folder plus "/../x".
        if (path.compare(0, 3, "../") == 0) titles[stem]["path"] = from + "/" + path;
    }
    return WriteText(dir + "device.json", settings.toStyledString()) ? dir : std::string();
}

bool SetDeviceTitle(const std::string& deviceDir, const std::string& stem, const std::string& path,
                    const std::string& packageId)
{
    std::string file = deviceDir + (deviceDir.empty() || deviceDir.back() != '/' ? "/" : "") + "device.json";
    KRT::Value settings(KRT::objectValue);
    std::string text = ReadText(file);
    // A missing or empty file starts a new object, but unparsable text is left untouched.
    if (!text.empty() && !KRT::Value::parse(text, settings)) return false;
    KRT::Value& title = settings["titles"][stem];
    title["path"] = path;
    title["packageId"] = packageId;
    return WriteText(file, settings.toStyledString());
}

// A missing file and an empty one both give an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}
