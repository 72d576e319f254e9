// Runs the gallery in-process on a small device of its own (the real title folder, photos
// made by the test), frame by frame on the platform's virtual clock.
#pragma once
#include "Devsim.h"
#include "TestMedia.h"

#include "VuGalleryApptInstance.h"

#include <HostControl.h>
#include <KRT/Value.h>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// Gives each test a fresh temporary device folder and drives one application object through its
// life. SetUp writes the folders and device.json and configures the host before the test creates
// an application. A test then calls Create, app->Enter itself, Frames as often as it needs, and
// Release.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash lets later code append relative names directly.
        root = tmp.path() + "/";
        // Parents stand before their children, because mkdir makes one level at a time.
        for (const char* d : {"Data", "Data/Shared", "Data/Shared/Photos", "Data/Shared/Videos",
                              "Data/Shared/Art", "Data/Unshared", "Data/Unshared/Photos",
                              "Data/Player0", "Data/Player0/GalleryWidget"})
            mkdir((root + d).c_str(), 0755);
        WriteText(root + "device.json",
                  "{\"locale\": \"en-us\", \"player\": 0, \"platformType\": 4,"
                  " \"bulkFreeBytes\": 209715200, \"storageBytes\": 536870912, \"titles\": {}}\n");
        host::DeviceOptions options;
        options.deviceDir = root;
        options.titlePath = std::string(PROJECT_ROOT) + "/Widgets/GalleryWidget/";
        options.packageId = "GalleryWidget";
        options.appStem = "App";
        options.player = 0;
        options.platformType = 4;
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
        host::ResetAppManager();
    }

    std::string Photos() const { return root + "Data/Shared/Photos"; }

    // Parameters as JSON text; "" for none (CreateApp gets a null launch record).
    void Create(const std::string& json)
    {
        if (!json.empty()) {
            params.reset(new KRT::Value());
            std::string why;
            ASSERT_TRUE(KRT::Value::parse(json, *params, &why)) << why;
        }
        // CreateApp gets the address of the shared_ptr itself, so it is a member that outlives
        // this call.
        app = CreateApp(json.empty() ? nullptr : &params);
    }
    void Frames(int n, unsigned ms = 16)
    {
        // The clock moves before each Update: Frames(3) gives three updates, 16 ms apart, 48 ms in
        // all.
        for (int i = 0; i < n; ++i) {
            host::AdvanceClock(ms);
            app->Update();
        }
    }
    void Release()
    {
        app->Exit();
        app.reset();
    }

    // Members are destroyed in reverse order, so app goes before params, and the device folder
    // goes last.
    TempDir tmp;
    std::string root;
    boost::shared_ptr<KRT::Value> params;
    boost::shared_ptr<CAppInterface> app;
};
