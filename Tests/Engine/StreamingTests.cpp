// The streamable manager: requests complete on a later frame, a few per frame, in request order.
#include "TestSupport.h"

#include "Core/Time.h"
#include "Framework/Assets.h"
#include "Framework/Streaming.h"

#include <gtest/gtest.h>

namespace
{
// An asset that loads, for the requests meant to end with an object.
const char* const Cube = "/Engine/BasicShapes/Cube.Cube";

class StreamingTest : public ::testing::Test
{
protected:
    // The next engine frame: the manager loads what was asked before it.
    void NextFrame()
    {
        // The counter must move before the tick: a request made under the current frame number is
        // left waiting, as the first test shows with a bare Tick.
        ++GFrameCounter;
        Manager.Tick();
    }
    FStreamableManager Manager;
};

TEST_F(StreamingTest, ARequestCompletesOnALaterFrameWithItsAsset)
{
    TSharedPtr<FStreamableHandle> Handle = Manager.RequestAsyncLoad(FSoftObjectPath(Cube));
    ASSERT_NE(Handle, nullptr);
    Manager.Tick();
    EXPECT_TRUE(Handle->IsLoadingInProgress()); // not in the frame it was asked in
    NextFrame();
    ASSERT_TRUE(Handle->HasLoadCompleted());
    // The very object a direct load returns, not a second copy.
    EXPECT_EQ(Handle->GetLoadedAsset(), LoadObject<UObject>(nullptr, Cube));
    Handle->ReleaseHandle();
    // A released handle no longer answers with its asset.
    EXPECT_EQ(Handle->GetLoadedAsset(), nullptr);
    // An empty path gets no handle at all, so callers have to check for null.
    EXPECT_EQ(Manager.RequestAsyncLoad(FSoftObjectPath()), nullptr);
}

TEST_F(StreamingTest, LoadsAFewPerFrameAndSkipsCanceledAndDroppedRequests)
{
    Manager.MaxLoadsPerFrame = 2;
    std::vector<TSharedPtr<FStreamableHandle>> Handles;
    for (int32 I = 0; I < 5; ++I)
    {
        Handles.push_back(Manager.RequestAsyncLoad(FSoftObjectPath(Cube)));
    }
    Handles[0]->CancelHandle();
    // Drops the test's only reference to this request, which then counts as abandoned.
    Handles[1].reset();
    TSharedPtr<FStreamableHandle> Missing =
        Manager.RequestAsyncLoad(FSoftObjectPath("/Game/NoSuch/Thing.Thing"));
    NextFrame();
    EXPECT_TRUE(Handles[0]->WasCanceled());
    EXPECT_TRUE(Handles[2]->HasLoadCompleted());
    // The canceled and the dropped request use up none of the frame's two loads, so requests 2 and
    // 3 both finish now; 4 and the missing one take the next frame.
    EXPECT_TRUE(Handles[3]->HasLoadCompleted());
    EXPECT_FALSE(Handles[4]->HasLoadCompleted());
    NextFrame();
    EXPECT_TRUE(Handles[4]->HasLoadCompleted());
    ASSERT_TRUE(Missing->HasLoadCompleted()); // a missing asset completes empty
    EXPECT_EQ(Missing->GetLoadedAsset(), nullptr);
    EXPECT_EQ(Manager.GetNumPending(), 0);
}

TEST(SoftObjectPath, NamesItsPackageAndAsset)
{
    const FSoftObjectPath Path("/Game/Art/Tree.Tree");
    EXPECT_EQ(Path.GetLongPackageName(), "/Game/Art/Tree");
    EXPECT_EQ(Path.GetAssetName(), "Tree");
    EXPECT_EQ(FSoftObjectPath("/Game/Art/Tree").GetAssetName(), "Tree");
    // The dot of a folder name does not split the path; only one after the last slash does.
    EXPECT_EQ(FSoftObjectPath("/Game/Art.Dir/Tree").GetLongPackageName(), "/Game/Art.Dir/Tree");
}
} // namespace
