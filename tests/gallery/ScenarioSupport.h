// The gallery run through the simulator on a copy of the sample device: the copy's title entry
// points at the widget's folder of this tree, so deletions and launch counters never touch the
// committed device.
#pragma once
#include "Devsim.h"
#include "TestMedia.h"

#include <KRT/Value.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <rapidxml/rapidxml.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline std::string TitleDir()
{
    return std::string(PROJECT_ROOT) + "/Widgets/GalleryWidget/";
}

inline std::string ScenarioDir()
{
    return std::string(PROJECT_ROOT) + "/tests/scenarios/gallery/";
}

class GalleryScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = tmp.path() + "/device/";
        ASSERT_TRUE(CopyTree(std::string(PROJECT_ROOT) + "/sim/device", tmp.path() + "/device"));
        KRT::Value json;
        ASSERT_TRUE(KRT::Value::parse(ReadText(device + "device.json"), json));
        json["titles"]["App"]["path"] = TitleDir();
        json["titles"]["App"]["packageId"] = "GalleryWidget";
        ASSERT_TRUE(WriteText(device + "device.json", json.toStyledString()));
        mkdir((device + "Data/Player0").c_str(), 0755);
        mkdir((device + "Data/Player0/GalleryWidget").c_str(), 0755);
    }

    // A folder of the device copy (made when missing), with a final "/".
    std::string Folder(const std::string& rel)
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

    // Runs the widget with the parameters (JSON text, "" for none) and a script from
    // tests/scenarios/gallery/ (or script text when it holds a newline).
    DevsimResult Run(const std::string& name, const std::string& paramsJson,
                     const std::string& script, std::vector<std::string> extra = {})
    {
        std::string out = tmp.path() + "/out-" + name;
        std::vector<std::string> args = {"--app", std::string(BUILD_ROOT) + "/lib/libApp.so",
                                         "--device", device, "--out", out, "--timeout", "60"};
        if (!paramsJson.empty()) {
            std::string file = tmp.path() + "/" + name + ".json";
            WriteText(file, paramsJson);
            args.push_back("--params");
            args.push_back(file);
        }
        std::string scriptFile = script.find('\n') != std::string::npos
                                     ? tmp.path() + "/" + name + ".txt" : ScenarioDir() + script;
        if (script.find('\n') != std::string::npos)
            WriteText(scriptFile, script);
        args.push_back("--script");
        args.push_back(scriptFile);
        args.insert(args.end(), extra.begin(), extra.end());
        DevsimResult r = RunDevsim(args);
        lastOut = out + "/";
        return r;
    }

    KRT::Value Answer() const
    {
        KRT::Value answer;
        KRT::Value::parse(ReadText(lastOut + "answer.json"), answer);
        return answer;
    }

    // The sound identifiers started, in order, from audio.log (files mapped back through the
    // title's audio map for the device's locale).
    std::vector<std::string> Sounds(const std::string& locale = "en-us") const
    {
        std::vector<std::string> ids;
        for (const auto& t : TimedSounds(locale))
            ids.push_back(t.second);
        return ids;
    }

    // The same with the clock time (ms) of each start.
    std::vector<std::pair<int, std::string>> TimedSounds(const std::string& locale = "en-us") const
    {
        KRT::Value map;
        KRT::Value::parse(ReadText(TitleDir() + "res/UI/Page/AudioMap.json"), map);
        std::map<std::string, std::string> byFile;
        for (const auto& id : map["AUDIO"].getMembers())
            byFile[id.second[locale].asString()] = id.first;
        std::vector<std::pair<int, std::string>> ids;
        std::stringstream log(ReadText(lastOut + "audio.log"));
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

    TempDir tmp;
    std::string device;
    std::string lastOut;
};

// The centre of a control of a page file of the title ("" page: none), in page coordinates;
// false when the page or the control is missing.
inline bool ControlCentre(const std::string& page, const std::string& name, int& x, int& y)
{
    std::string text = ReadText(TitleDir() + "res/UI/Page/" + page);
    if (text.empty())
        return false;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(buffer.data());
    } catch (...) {
        return false;
    }
    rapidxml::xml_node<>* root = doc.first_node();
    if (!root)
        return false;
    auto number = [](rapidxml::xml_node<>* node, const char* attr) {
        rapidxml::xml_attribute<>* a = node->first_attribute(attr);
        return a ? atoi(a->value()) : 0;
    };
    for (rapidxml::xml_node<>* n = root->first_node(); n; n = n->next_sibling()) {
        rapidxml::xml_attribute<>* a = n->first_attribute("Name");
        if (a && name == a->value()) {
            x = number(root, "x") + number(n, "x") + number(n, "Width") / 2;
            y = number(root, "y") + number(n, "y") + number(n, "Height") / 2;
            return true;
        }
    }
    return false;
}

// The pool stayed within its 2 MiB and refused nothing; no leaks; the widget ended itself.
inline void ExpectCleanRun(const DevsimResult& r)
{
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const KRT::Value& pool = r.run["pool"];
    EXPECT_LE(pool["peak"].asInt64(), 0x200000) << "pool peak";
    EXPECT_EQ(pool["refused"].asInt64(), 0) << r.output;
    EXPECT_EQ(r.run["leaks"].size(), 0u) << r.output;
    EXPECT_TRUE(r.run["exception"].isNull()) << r.output;
    EXPECT_TRUE(r.run["stopped"].isNull()) << r.output;
}
