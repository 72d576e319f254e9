// The gallery run through the simulator on a copy of the sample device: the copy's title entry
// points at the widget's folder of this tree, so deletions and launch counters never touch the
// committed device.
#pragma once
#include "RunSupport.h"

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
    std::string Folder(const std::string& rel) { return DeviceFolder(device, rel); }

    // Runs the widget with the parameters (JSON text, "" for none) and a script from
    // tests/scenarios/gallery/ (or script text when it holds a newline).
    DevsimResult Run(const std::string& name, const std::string& paramsJson,
                     const std::string& script, std::vector<std::string> extra = {})
    {
        std::string out = tmp.path() + "/out-" + name;
        std::string paramsFile;
        if (!paramsJson.empty()) {
            paramsFile = tmp.path() + "/" + name + ".json";
            WriteText(paramsFile, paramsJson);
        }
        std::string scriptFile = script.find('\n') != std::string::npos
                                     ? tmp.path() + "/" + name + ".txt" : ScenarioDir() + script;
        if (script.find('\n') != std::string::npos)
            WriteText(scriptFile, script);
        DevsimResult r = RunDevsim(WidgetRunArgs(device, out, paramsFile, scriptFile, extra));
        lastOut = out + "/";
        return r;
    }

    KRT::Value Answer() const { return RunAnswer(lastOut); }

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
        return StartedSounds(lastOut, locale);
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
