// What the gallery's and the viewers' simulator runs share: folders of a device copy, the
// simulator's arguments, the answer, the sounds started and the check of a clean run.
#pragma once
#include "Devsim.h"
#include "TestMedia.h"

#include <KRT/Value.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// A folder below a device copy (made when missing), with a final "/".
inline std::string DeviceFolder(const std::string& device, const std::string& rel)
{
    std::string path = device;
    std::stringstream parts(rel);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        path += part + "/";
        mkdir(path.c_str(), 0755);
    }
    return path;
}

// The simulator's arguments for a run of the widget on a device copy; no parameters file
// when `paramsFile` is empty.
inline std::vector<std::string> WidgetRunArgs(const std::string& device, const std::string& out,
                                              const std::string& paramsFile, const std::string& scriptFile,
                                              const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {"--app", std::string(BUILD_ROOT) + "/lib/libApp.so",
                                     "--device", device, "--out", out, "--timeout", "60"};
    if (!paramsFile.empty()) {
        args.push_back("--params");
        args.push_back(paramsFile);
    }
    args.push_back("--script");
    args.push_back(scriptFile);
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The answer a run left in its output folder (with a final "/").
inline KRT::Value RunAnswer(const std::string& out)
{
    KRT::Value answer;
    KRT::Value::parse(ReadText(out + "answer.json"), answer);
    return answer;
}

// The sounds a run started, in order, with the clock time (ms) of each start, from its
// audio.log: files mapped back to their identifiers through the title's audio map for the
// locale; other files by their file name.
inline std::vector<std::pair<int, std::string>> StartedSounds(const std::string& out,
                                                              const std::string& locale = "en-us")
{
    KRT::Value map;
    const std::string title = std::string(PROJECT_ROOT) + "/Widgets/GalleryWidget/";
    KRT::Value::parse(ReadText(title + "res/UI/Page/AudioMap.json"), map);
    std::map<std::string, std::string> byFile;
    for (const auto& id : map["AUDIO"].getMembers())
        byFile[id.second[locale].asString()] = id.first;
    std::vector<std::pair<int, std::string>> ids;
    std::stringstream log(ReadText(out + "audio.log"));
    std::string line;
    while (std::getline(log, line)) {
        std::stringstream words(line);
        std::string ms, kind, id, path;
        words >> ms >> kind >> id >> path;
        if (kind != "start")
            continue;
        std::string file = path.substr(path.rfind('/') + 1);
        ids.push_back(std::make_pair(atoi(ms.c_str()), byFile.count(file) ? byFile[file] : file));
    }
    return ids;
}

// The pool stayed within its 2 MiB and refused nothing; no leaks; nothing stopped or threw
// (the widget ended itself).
inline void ExpectCleanRun(const DevsimResult& r)
{
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const KRT::Value& pool = r.run["pool"];
    // The gallery's 2 MiB pool with at least 15 % of it to spare.
    EXPECT_LE(pool["peak"].asInt64(), 0x200000 * 85 / 100) << "pool peak";
    EXPECT_EQ(pool["refused"].asInt64(), 0) << r.output;
    EXPECT_EQ(r.run["leaks"].size(), 0u) << r.output;
    EXPECT_TRUE(r.run["exception"].isNull()) << r.output;
    EXPECT_TRUE(r.run["stopped"].isNull()) << r.output;
}
