// Deletion through the pop-up: only listed items are handed to the gallery service, and an
// item leaves the content list only when the service removed it.
#include "GalleryTestDevice.h"
#include "TestMedia.h"

#include "Base/MemPool.h"
#include "StateTree/DeletePopUp.h"
#include "StateTree/GalleryState.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class DeletePopUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemPoolCreate(0x200000);
        state = new GalleryState();
        popUp = static_cast<DeletePopUp*>(state->GetScene(eGS_DeletePopUp));
        photos = WriteTestPhotos(device.root() + "Data/Shared/Photos", 4);
    }
    void TearDown() override
    {
        delete state;
        MemPoolDestroy();
    }
    GalleryTestDevice device;
    GalleryState* state = nullptr;
    DeletePopUp* popUp = nullptr;
    std::vector<std::string> photos;
};

TEST_F(DeletePopUpTest, RemovesTheQueuedItemsInQueueOrder)
{
    for (int i = 0; i < 4; ++i)
        state->mContentList.push_back(photos[i]);
    popUp->SetDeleteQueue({photos[2], photos[0], photos[3]});
    testing::internal::CaptureStdout();
    popUp->DeleteItems();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state->mContentList, std::vector<Glib::ustring>({photos[1]}));
    EXPECT_TRUE(state->mItemsDeleted);
    EXPECT_FALSE(Exists(photos[0]));
    EXPECT_TRUE(Exists(photos[1]));
    size_t a = out.find("        [GalleryMain] Deleting \"" + photos[2] + "\"...\n");
    size_t b = out.find("        [GalleryMain] Deleting \"" + photos[0] + "\"...\n");
    size_t c = out.find("        [GalleryMain] Deleting \"" + photos[3] + "\"...\n");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(state->GetQueuedCount(), 1u);   // one pop
    // The queue keeps its contents until it is set again.
    EXPECT_EQ(popUp->GetDeleteQueue().size(), 3u);
}

// A path that the content list does not hold is never handed to the service.
TEST_F(DeletePopUpTest, LeavesFilesThatAreNotListed)
{
    state->mContentList.push_back(photos[0]);
    popUp->SetDeleteQueue({photos[1]});
    testing::internal::CaptureStdout();
    popUp->DeleteItems();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Exists(photos[1]));
    EXPECT_EQ(state->mContentList.size(), 1u);
}

// An item that the service could not remove stays in the content list and is reported.
TEST_F(DeletePopUpTest, KeepsItemsTheServiceDidNotRemove)
{
    const std::string notMedia = device.root() + "Data/Shared/Photos/notes.txt";
    WriteText(notMedia, "text");
    state->mContentList = {photos[0], notMedia};
    popUp->SetDeleteQueue({notMedia, photos[0]});
    testing::internal::CaptureStdout();
    popUp->DeleteItems();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state->mContentList, std::vector<Glib::ustring>({notMedia}));
    EXPECT_TRUE(Exists(notMedia));
    EXPECT_NE(out.find("Failed to delete \"" + notMedia + "\""), std::string::npos) << out;
}

// The items-deleted flag tells the covered scene to step back: only a removal sets it.
TEST_F(DeletePopUpTest, SetsTheItemsDeletedFlagOnlyWhenSomethingWasRemoved)
{
    const std::string notMedia = device.root() + "Data/Shared/Photos/notes.txt";
    WriteText(notMedia, "text");
    struct Case {
        std::vector<Glib::ustring> listed, queued;
        bool flag;
    } cases[] = {
        {{notMedia}, {notMedia}, false},                         // the removal failed
        {{photos[0]}, {photos[1]}, false},                       // nothing listed was queued
        {{notMedia, photos[2]}, {notMedia, photos[2]}, true},    // one of two removed
    };
    for (const Case& c : cases) {
        state->mItemsDeleted = false;
        state->mContentList = c.listed;
        popUp->SetDeleteQueue(c.queued);
        testing::internal::CaptureStdout();
        popUp->DeleteItems();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(state->mItemsDeleted, c.flag) << c.queued[0];
    }
}

TEST_F(DeletePopUpTest, SceneTableIgnoresIdsOutsideIt)
{
    state->PushScene((tGalleryScene)10, eRA_None);
    state->PushScene((tGalleryScene)-1, eRA_None);
    EXPECT_EQ(state->GetQueuedCount(), 0u);
    EXPECT_EQ(state->GetScene((tGalleryScene)10), nullptr);
    state->PushScene(eGS_EmptyPopUp, eRA_None);
    EXPECT_EQ(state->GetQueuedCount(), 1u);
}

} // namespace
