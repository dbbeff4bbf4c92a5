// Worlds, actors, ticks, timers and save games, on a world made in memory.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Time.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Framework/Subsystems.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{
// Points at the running fixture's Lines from SetUp to TearDown and is null otherwise, so an actor
// can log without knowing the fixture.
std::vector<std::string>* GTrace = nullptr;

// Drops the line when GTrace is null, so a logger actor alive outside a fixture does no harm.
void Trace(const std::string& Line)
{
    if (GTrace)
    {
        GTrace->push_back(Line);
    }
}

// Turns begin, tick and end into labelled lines in call order, so a test can compare a whole
// sequence at once. The label has to be set before BeginPlay runs, or the begin line carries an
// empty one.
class ATickLogger : public AActor
{
    DECLARE_CLASS(ATickLogger, AActor)
public:
    ATickLogger()
    {
        PrimaryActorTick.bCanEverTick = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    void BeginPlay() override
    {
        Super::BeginPlay();
        Trace("begin " + Label);
    }
    void EndPlay(EEndPlayReason Reason) override
    {
        // Traced before the base class runs, so the line marks the moment EndPlay was entered.
        Trace("end " + Label);
        Super::EndPlay(Reason);
    }
    void Tick(float DeltaSeconds) override
    {
        // This is the step after world and actor dilation, which the dilation test compares with
        // its own product.
        LastDelta = DeltaSeconds;
        Trace("tick " + Label);
    }
    std::string Label;
    float LastDelta = 0;
};
IMPLEMENT_CLASS(ATickLogger)

class FWorldTest : public ::testing::Test
{
protected:
    // The trace is hooked up before the world exists, and the world begins play here, so an actor
    // that a test spawns later begins play as soon as its spawning is finished.
    void SetUp() override
    {
        GTrace = &Lines;
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test?Scene=Nowhere"));
        World->DispatchActorsBeginPlay();
    }
    // The trace pointer is cleared last: actors still alive write their end lines into Lines
    // during EndWorld.
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        UObject::FreeObject(World);
        GTrace = nullptr;
    }
    // Spawns in two steps because label and tick group must be in place before
    // FinishSpawningActor, which runs BeginPlay and so traces the label. The actor belongs to the
    // world; callers keep a plain pointer.
    ATickLogger* Spawn(const std::string& Label, ETickingGroup Group = TG_PrePhysics)
    {
        auto* Actor = World->SpawnActorDeferred<ATickLogger>(nullptr, FTransform::Identity);
        Actor->Label = Label;
        Actor->PrimaryActorTick.TickGroup = Group;
        World->FinishSpawningActor(Actor, FTransform::Identity);
        return Actor;
    }
    std::vector<std::string> Lines;
    UWorld* World = nullptr;
};

// The spawn order contradicts the expected order on two counts: "late" is registered first but
// sits in the last group, and "a" is registered before the "b" it has to wait for.
TEST_F(FWorldTest, TicksRunByGroupThenPrerequisitesThenRegistrationOrder)
{
    ATickLogger* Late = Spawn("late", TG_PostUpdateWork);
    ATickLogger* A = Spawn("a");
    ATickLogger* B = Spawn("b");
    ATickLogger* During = Spawn("during", TG_DuringPhysics);
    // Without this link both actors share a group and registration order would put "tick a" before
    // "tick b".
    A->PrimaryActorTick.AddPrerequisite(&B->PrimaryActorTick);
    // Drops the four begin lines, so the comparison sees ticks alone.
    Lines.clear();
    World->Tick(0.1f);
    EXPECT_EQ(Lines, (std::vector<std::string>{"tick b", "tick a", "tick during", "tick late"}));
    (void)Late;
    (void)During;
}

TEST_F(FWorldTest, PauseStopsWorldTimeAndTicksButNotTheRealClock)
{
    ATickLogger* Actor = Spawn("a");
    World->SetPaused(true);
    Lines.clear();
    World->Tick(0.25f);
    EXPECT_TRUE(Lines.empty());
    EXPECT_DOUBLE_EQ(World->GetTimeSeconds(), 0.0);
    // The real clock takes the full 0.25 s although world time stayed at 0.
    EXPECT_DOUBLE_EQ(World->GetRealTimeSeconds(), 0.25);
    // The world is still paused here; this flag alone lets the second Tick reach the actor.
    Actor->PrimaryActorTick.bTickEvenWhenPaused = true;
    World->Tick(0.25f);
    EXPECT_EQ(Lines, (std::vector<std::string>{"tick a"}));
}

TEST_F(FWorldTest, DilationScalesTicksAndTimersDifferently)
{
    ATickLogger* Actor = Spawn("a");
    Actor->CustomTimeDilation = 0.05f;
    World->SetGlobalTimeDilation(0.5f);
    int32 Fired = 0;
    FTimerHandle Handle;
    // The last argument makes the timer repeat each 0.1 s of world time. Binding it to the actor
    // is what ends it after Destroy below.
    World->GetTimerManager().SetTimer(
        Handle, Actor, [&] { ++Fired; }, 0.1f, true);
    // World time moves 0.2 * 0.5 = 0.1 s, one timer period, while the actor is handed 0.1 * 0.05 =
    // 0.005 s.
    World->Tick(0.2f);
    EXPECT_FLOAT_EQ(Actor->LastDelta, 0.2f * 0.5f * 0.05f);
    EXPECT_NEAR(World->GetTimeSeconds(), 0.1, 1e-6);
    EXPECT_EQ(Fired, 1); // world timers follow global dilation, not the actor's
    // 0.4 * 0.5 = 0.2 s covers two periods, so a repeating timer has to fire twice within one
    // tick: 1 + 2 = 3.
    World->Tick(0.4f);
    EXPECT_EQ(Fired, 3);
    Actor->Destroy();
    World->Tick(0.4f);
    EXPECT_EQ(Fired, 3); // a timer bound to an actor ends with it
}

// A chain hung from one actor: its child, the child's child; a stranger beside them and a component
// of the actor's own that is not another actor's root.
TEST_F(FWorldTest, AttachedActorsAreThoseWhoseRootHangsUnderTheActorAndRecursionFollowsTheChain)
{
    // Gives the actor a root made at run time in place of its constructor's, so the attachments
    // below hang from the root the actor has now.
    auto WithRoot = [this](const std::string& Label)
    {
        ATickLogger* Actor = Spawn(Label);
        auto* Root = NewObject<USceneComponent>(Actor);
        Actor->AddOwnedComponent(Root);
        Actor->SetRootComponent(Root);
        return Actor;
    };
    ATickLogger* Base = WithRoot("base");
    ATickLogger* Child = WithRoot("child");
    ATickLogger* Grandchild = WithRoot("grandchild");
    ATickLogger* Stranger = WithRoot("stranger");
    // Arm belongs to Base itself, so the search has to pass through it to find Child without
    // listing Base.
    auto* Arm = NewObject<USceneComponent>(Base);
    Base->AddOwnedComponent(Arm);
    Arm->SetupAttachment(Base->GetRootComponent());
    Child->GetRootComponent()->SetupAttachment(Arm);
    Grandchild->GetRootComponent()->SetupAttachment(Child->GetRootComponent());
    // Stranger is put in beforehand to show that the default call empties the array before filling
    // it.
    std::vector<AActor*> Found{Stranger};
    Base->GetAttachedActors(Found);
    EXPECT_EQ(Found, (std::vector<AActor*>{Child}));
    // The first flag empties the array, the second follows the chain, so Grandchild comes after
    // Child.
    Base->GetAttachedActors(Found, true, true);
    EXPECT_EQ(Found, (std::vector<AActor*>{Child, Grandchild}));
    Found = {Stranger};
    // With the first flag false the array keeps Stranger and the result is appended behind it.
    Child->GetAttachedActors(Found, false);
    EXPECT_EQ(Found, (std::vector<AActor*>{Stranger, Grandchild}));
    // An actor with nothing attached still clears what the array held.
    Stranger->GetAttachedActors(Found);
    EXPECT_TRUE(Found.empty());
}

TEST_F(FWorldTest, DestroyRunsEndPlayAtOnceAndFreesAtTheEndOfTheFrame)
{
    ATickLogger* Actor = Spawn("a");
    // Get() turns null once the object is freed, so the check at the end needs no dangling raw
    // pointer.
    TObjectPtr<ATickLogger> Ptr(Actor);
    Lines.clear();
    Actor->Destroy();
    EXPECT_EQ(Lines, (std::vector<std::string>{"end a"}));
    // The count stays at 1: a destroyed actor gets no further tick and no second end line, yet its
    // object survives the tick.
    World->Tick(0.1f);
    EXPECT_EQ(Lines.size(), 1u);
    EXPECT_NE(Ptr.Get(), nullptr);
    // The test takes both steps before expecting the object gone: the world clears out its
    // destroyed actors, then the collector runs.
    World->CleanupDestroyedActors();
    UObject::CollectGarbage();
    EXPECT_EQ(Ptr.Get(), nullptr);
}

// Three actors share one clock: one span runs out, one is cancelled and one is replaced. Pause and
// dilation are then changed to show that spans follow world time, not real time.
TEST_F(FWorldTest, LifeSpanDestroysOnWorldTimeAndZeroClearsIt)
{
    ATickLogger* Timed = Spawn("timed");
    ATickLogger* Cleared = Spawn("cleared");
    ATickLogger* Reset = Spawn("reset");
    Timed->SetLifeSpan(1.f);
    Cleared->SetLifeSpan(0.5f);
    Cleared->SetLifeSpan(0.f);
    Reset->SetLifeSpan(0.5f);
    Reset->SetLifeSpan(2.f); // a new span replaces the old one rather than adding a second
    EXPECT_FLOAT_EQ(Timed->GetLifeSpan(), 1.f);
    EXPECT_FLOAT_EQ(Cleared->GetLifeSpan(), 0.f);
    World->SetPaused(true);
    World->Tick(5.f); // a paused world does not spend it
    EXPECT_FALSE(Timed->IsActorBeingDestroyed());
    World->SetPaused(false);
    World->SetGlobalTimeDilation(0.5f);
    World->Tick(1.8f); // 0.9 s of world time
    EXPECT_FALSE(Timed->IsActorBeingDestroyed());
    // 1.0 s less the 0.9 s of dilated time leaves 0.1 s.
    EXPECT_NEAR(Timed->GetLifeSpan(), 0.1f, 1e-4);
    World->SetGlobalTimeDilation(1.f);
    Lines.clear();
    // World time reaches 1.1 s, past the 1 s span of Timed and short of the 2 s span of Reset.
    World->Tick(0.2f);
    EXPECT_TRUE(Timed->IsActorBeingDestroyed());
    // The end line comes after the three ticks, so an actor whose span runs out still gets its
    // tick in that frame.
    EXPECT_EQ(Lines, (std::vector<std::string>{"tick timed", "tick cleared", "tick reset", "end timed"}));
    EXPECT_FALSE(Reset->IsActorBeingDestroyed());
    // Far beyond both old spans of 0.5 s and 2 s: Reset goes, while Cleared shows that a cancelled
    // span does not come back.
    World->Tick(10.f);
    EXPECT_FALSE(Cleared->IsActorBeingDestroyed());
    EXPECT_TRUE(Reset->IsActorBeingDestroyed());
}

TEST_F(FWorldTest, LifeSpanSetBeforePlayStartsWithPlay)
{
    auto* Actor = World->SpawnActorDeferred<ATickLogger>(nullptr, FTransform::Identity);
    Actor->SetLifeSpan(0.5f);
    World->Tick(1.f); // not yet begun: the count has not started
    EXPECT_FALSE(Actor->IsActorBeingDestroyed());
    World->FinishSpawningActor(Actor, FTransform::Identity);
    // The span counts from FinishSpawningActor: 0.4 s is short of 0.5 s, and the next 0.2 s passes
    // it. Had the earlier 1 s counted, the actor would be gone already.
    World->Tick(0.4f);
    EXPECT_FALSE(Actor->IsActorBeingDestroyed());
    World->Tick(0.2f);
    EXPECT_TRUE(Actor->IsActorBeingDestroyed());
}

TEST_F(FWorldTest, ActorsSpawnedAfterBeginPlayBeginAtOnce)
{
    Spawn("a");
    EXPECT_EQ(Lines, (std::vector<std::string>{"begin a"}));
    // TearDown ends this world once more, so EndWorld has to accept a second call.
    World->EndWorld(EEndPlayReason::LevelTransition);
    EXPECT_EQ(Lines.back(), "end a");
}

TEST_F(FWorldTest, CameraFadesRunOverTheirTimeThenHoldOrClear)
{
    auto* Camera = World->SpawnActor<APlayerCameraManager>();
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Camera->GetFadeAmount(), 0.f);
    struct FCase
    {
        const char* Name;
        float From, To, Duration;
        bool bHold;
        // The amounts after UpdateCamera(1) and then UpdateCamera(2), that is at 1 s and at 3 s
        // since the fade began.
        float AfterOne, AfterThree;
    };
    // In the last row -1 and 3 become 0 and 1, so 4 s give 1/4 = 0.25 and 3/4 = 0.75; unclamped,
    // the value at 1 s would be 0. A zero duration reaches its target at once.
    const FCase Cases[] = {
        {"to black over 2 s, held", 0.f, 1.f, 2.f, true, 0.5f, 1.f},
        {"from black over 2 s, then clear", 1.f, 0.f, 2.f, false, 0.5f, 0.f},
        {"at once and held", 0.f, 0.8f, 0.f, true, 0.8f, 0.8f},
        {"out of range alphas are clamped", -1.f, 3.f, 4.f, true, 0.25f, 0.75f},
    };
    // One camera serves all rows, so a new fade must replace whatever the row before left held.
    for (const FCase& Case : Cases)
    {
        Camera->StartCameraFade(Case.From, Case.To, Case.Duration, FLinearColor(0, 0, 0, 1), false,
                                Case.bHold);
        Camera->UpdateCamera(1.f);
        EXPECT_NEAR(Camera->GetFadeAmount(), Case.AfterOne, 1e-5) << Case.Name;
        Camera->UpdateCamera(2.f);
        EXPECT_NEAR(Camera->GetFadeAmount(), Case.AfterThree, 1e-5) << Case.Name;
    }
    // A manual fade has no duration: it stays at 0.3 through 5 s of updates until StopCameraFade
    // clears it.
    Camera->SetManualCameraFade(0.3f, FLinearColor(1, 1, 1, 1));
    Camera->UpdateCamera(5.f);
    EXPECT_NEAR(Camera->GetFadeAmount(), 0.3f, 1e-6);
    Camera->StopCameraFade();
    EXPECT_EQ(Camera->GetFadeAmount(), 0.f);
}

TEST(OptionsTest, OptionsAreFoundWithoutRegardToCase)
{
    const std::string Options = "?Scene=Boss?Graybox?Take=3";
    EXPECT_EQ(UGameplayStatics::ParseOption(Options, "scene"), "Boss");
    // An option without "=" has an empty value, so HasOption is the way to learn that it is there.
    EXPECT_EQ(UGameplayStatics::ParseOption(Options, "Graybox"), "");
    EXPECT_TRUE(UGameplayStatics::HasOption(Options, "GRAYBOX"));
    // Names match whole: "Gray" is merely the start of "Graybox".
    EXPECT_FALSE(UGameplayStatics::HasOption(Options, "Gray"));
    EXPECT_EQ(UGameplayStatics::GetIntOption(Options, "Take", 1), 3);
    const FURL Url = FURL::Parse("/Game/VordelDemo/Maps/M_Graybox?Scene=Boss?Graybox");
    EXPECT_EQ(Url.Map, "/Game/VordelDemo/Maps/M_Graybox");
    // FURL's lookup takes the "=" as part of the key, unlike ParseOption. That is why "Graybox="
    // below finds nothing and answers the fallback.
    EXPECT_STREQ(Url.GetOption("Scene=", ""), "Boss");
    EXPECT_TRUE(Url.HasOption("Graybox"));
    EXPECT_STREQ(Url.GetOption("Graybox=", "none"), "none");
}

class UTestSave : public USaveGame
{
    DECLARE_CLASS(UTestSave, USaveGame)
public:
    std::string Name;
    int32 Count = 0;
    // These names are the keys under "Fields" in the save files written by hand below, so renaming
    // a field changes what those tests load.
    UPROPERTIES(Name, Count)
};
IMPLEMENT_CLASS(UTestSave)

TEST(SaveGameTest, SavesRoundTripAndUnreadableFilesAreMovedAside)
{
    FTempFolder Saved;
    // Slots are resolved under this folder, so the test writes to its temporary folder rather than
    // to real saves.
    FPaths::SetSavedDir(Saved.Path);
    FLogRecorder Log;
    auto* Save = Cast<UTestSave>(UGameplayStatics::CreateSaveGameObject(UTestSave::StaticClass()));
    // The non-ASCII letter checks that text survives being written and read back.
    Save->Name = "Zoë";
    Save->Count = 4;
    ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Save, "Test", 0));
    EXPECT_FALSE(std::filesystem::exists(Saved.Path + "/SaveGames/Test.sav.tmp"));
    auto* Loaded = Cast<UTestSave>(UGameplayStatics::LoadGameFromSlot("Test", 0));
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->Name, "Zoë");
    EXPECT_EQ(Loaded->Count, 4);

    // An empty slot is an ordinary answer: null, with no warning logged.
    EXPECT_EQ(UGameplayStatics::LoadGameFromSlot("Missing", 0), nullptr);
    EXPECT_TRUE(Log.Warnings.empty());

    // One text breaks off as JSON, the other is well formed but names an unknown class; both must
    // fail alike.
    for (const char* Text : {"{ broken", R"({"Class": "UNoSuchClass", "Fields": {}})"})
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(Saved.Path + "/SaveGames/Bad.sav") << Text;
        EXPECT_EQ(UGameplayStatics::LoadGameFromSlot("Bad", 0), nullptr);
        // The slot counts as empty because the failed load moved its file aside.
        EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist("Bad", 0));
    }
    EXPECT_TRUE(std::filesystem::exists(Saved.Path + "/SaveGames/Bad.sav.corrupt"));
    // The second bad file gets a number, so it does not overwrite the first one kept.
    EXPECT_TRUE(std::filesystem::exists(Saved.Path + "/SaveGames/Bad.sav.corrupt1"));
    EXPECT_EQ(Log.Warnings.size(), 2u);

    EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot("Test", 0));
    EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist("Test", 0));
    // Saving succeeds, but the ".." must not take effect: followed literally from SaveGames, it
    // would create escape.sav directly in the saved folder.
    EXPECT_TRUE(UGameplayStatics::SaveGameToSlot(Save, "../escape", 0));
    EXPECT_FALSE(std::filesystem::exists(Saved.Path + "/escape.sav"));
}

TEST(SaveGameTest, SavesWithNothingReadableAreKeptAsideAndForeignTextIsQuotedShort)
{
    FTempFolder Saved;
    FPaths::SetSavedDir(Saved.Path);
    const std::string Folder = Saved.Path + "/SaveGames/";
    std::filesystem::create_directories(Folder);
    // Far longer than the 600 characters allowed for a warning below, so quoting the name in full
    // would fail the check.
    const std::string LongClass = std::string(100000, 'Q');
    const std::pair<const char*, std::string> Unreadable[] = {
        {"no fields", R"({"Class": "UTestSave", "Fields": {}})"},
        {"only unknown fields", R"({"Class": "UTestSave", "Fields": {"Other": 1}})"},
        {"only wrong types", R"({"Class": "UTestSave", "Fields": {"Name": 3, "Count": "x"}})"},
        {"a long bogus class", R"({"Class": ")" + LongClass + R"(", "Fields": {}})"},
    };
    for (const auto& [Case, Text] : Unreadable)
    {
        FLogRecorder Log;
        // Starting from an empty folder keeps an earlier row's Odd.sav.corrupt from satisfying
        // this row's check.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder + "Odd.sav") << Text;
        EXPECT_EQ(UGameplayStatics::LoadGameFromSlot("Odd", 0), nullptr) << Case;
        EXPECT_TRUE(std::filesystem::exists(Folder + "Odd.sav.corrupt")) << Case;
        ASSERT_FALSE(Log.Warnings.empty()) << Case;
        EXPECT_LT(Log.Warnings.back().size(), 600u) << Case;
    }

    // Name has the wrong type and is passed over, while Count is read. One good field is enough to
    // keep the save.
    std::ofstream(Folder + "Part.sav") << R"({"Class": "UTestSave", "Fields": {"Name": 3, "Count": 2}})";
    auto* Partial = Cast<UTestSave>(UGameplayStatics::LoadGameFromSlot("Part", 0));
    ASSERT_NE(Partial, nullptr) << "a save with one readable field is used";
    EXPECT_EQ(Partial->Count, 2);

    FLogRecorder Log;
    // A folder stands where the save file would be; the load must say so and answer null.
    std::filesystem::create_directories(Folder + "Folder.sav");
    EXPECT_EQ(UGameplayStatics::LoadGameFromSlot("Folder", 0), nullptr);
    EXPECT_TRUE(Log.Has("Folder.sav is a folder"));
}

TEST(SaveGameTest, StaleTemporarySavesAreRemovedAtStartWithALogLine)
{
    FTempFolder Saved;
    FPaths::SetSavedDir(Saved.Path);
    const std::string Folder = Saved.Path + "/SaveGames/";
    std::filesystem::create_directories(Folder);
    std::ofstream(Folder + "Slot1.sav") << "old";
    std::ofstream(Folder + "Slot1.sav.tmp") << "half";
    FLogRecorder Log;
    // Removes the half-written .tmp alone; Slot1.sav stays even though its text is no valid save.
    FSaveGames::RemoveStaleTemporaryFiles();
    EXPECT_FALSE(std::filesystem::exists(Folder + "Slot1.sav.tmp"));
    EXPECT_TRUE(std::filesystem::exists(Folder + "Slot1.sav"));
    EXPECT_EQ(Log.Count("Slot1.sav.tmp"), 1);
}
} // namespace

TEST_F(FWorldTest, AComponentRegisteredAtRunTimeIsListedByItsOwnerOnce)
{
    // The renderer draws only what an actor lists: one made later and only registered never showed.
    ATickLogger* Actor = Spawn("a");
    USceneComponent* Root = Actor->GetRootComponent();
    auto* Late = NewObject<UStaticMeshComponent>(Actor);
    Late->SetupAttachment(Root);
    // Registering alone has to put the component on its owner's list. The second one below is
    // listed first, and registering it must not add it again.
    Late->RegisterComponent();
    auto* Listed = NewObject<UStaticMeshComponent>(Actor);
    Actor->AddInstanceComponent(Listed);
    Listed->RegisterComponent();
    const auto Count = [Actor](const UActorComponent* Component)
    {
        return std::count_if(Actor->GetComponents().begin(), Actor->GetComponents().end(),
                             [Component](const TObjectPtr<UActorComponent>& C)
                             { return C.Get() == Component; });
    };
    EXPECT_EQ(Count(Late), 1);
    EXPECT_EQ(Count(Listed), 1);
    EXPECT_EQ(Actor->GetRootComponent(), Root);
}

// On-screen messages: a keyed message replaces its key's, newer ones go on top or below as asked,
// and each is gone once its time is over.
TEST(ScreenMessagesTest, KeysReplaceOrderFollowsTheAskAndTimeEndsThem)
{
    auto* Engine = NewObject<UEngine>();
    // Taken before the messages are added, so their end times lie slightly after Now + 9 and Now +
    // 100. The queries at 50 and 200 s leave ample room for that.
    const double Now = FPlatformTime::Seconds();
    Engine->AddOnScreenDebugMessage(7001, 9.f, FColor::White, "first caption");
    Engine->AddOnScreenDebugMessage(-1, 100.f, FColor::White, "a note");
    // The key finds "first caption" and replaces it where it stands, below "a note", instead of
    // moving the new text to the top.
    Engine->AddOnScreenDebugMessage(7001, 9.f, FColor::White, "second caption");
    Engine->AddOnScreenDebugMessage(-1, 100.f, FColor::White, "at the bottom", false);
    std::vector<std::string> Texts;
    for (const FScreenMessage& Message : Engine->GetScreenMessages(Now))
    {
        Texts.push_back(Message.Text);
    }
    EXPECT_EQ(Texts, (std::vector<std::string>{"a note", "second caption", "at the bottom"}));
    EXPECT_EQ(Engine->GetScreenMessages(Now + 50.0).size(), 2u) << "the caption's 9 s are over";
    EXPECT_TRUE(Engine->GetScreenMessages(Now + 200.0).empty());
    UObject::FreeObject(Engine);
}

TEST_F(FWorldTest, AnActorsBoundsCoverItsCollidingOrDrawnComponents)
{
    ATickLogger* Actor = Spawn("a");
    Actor->SetActorLocation(FVector(1000, 0, 0));
    // Returns the box after registering it, so a caller can still change its collision or
    // visibility.
    const auto AddBox = [Actor](const FVector& At, double Half)
    {
        auto* Box = NewObject<UBoxComponent>(Actor);
        Box->SetupAttachment(Actor->GetRootComponent());
        Box->SetBoxExtent(FVector(Half));
        Box->SetRelativeLocation(At);
        Actor->AddInstanceComponent(Box);
        Box->RegisterComponent();
        return Box;
    };
    // Around x = 1000 the three boxes span x 950 to 1050, z 390 to 410 and x 90 to 110. The second
    // does not collide and the third is hidden, so either one drops out under different flags.
    AddBox(FVector::ZeroVector, 50);
    AddBox(FVector(0, 0, 400), 10)->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    AddBox(FVector(-900, 0, 0), 10)->SetHiddenInGame(true);
    // A mesh component still waiting for its mesh stands far off and must not stretch the box.
    auto* Empty = NewObject<UStaticMeshComponent>(Actor);
    Empty->SetupAttachment(Actor->GetRootComponent());
    Empty->SetRelativeLocation(FVector(5000, 0, 0));
    Actor->AddInstanceComponent(Empty);
    Empty->RegisterComponent();

    struct FCase
    {
        bool bNonColliding;
        bool bOnlyDrawn;
        FVector Min;
        FVector Max;
    };
    // The hidden box still collides and stretches Min.X to 90 until only drawn components count.
    // The high box adds Max.Z = 410 once non-colliding ones are let in.
    const FCase Cases[] = {
        {false, false, FVector(90, -50, -50), FVector(1050, 50, 50)},
        {true, false, FVector(90, -50, -50), FVector(1050, 50, 410)},
        {true, true, FVector(950, -50, -50), FVector(1050, 50, 410)},
    };
    for (const FCase& Case : Cases)
    {
        const FBox Box = Actor->GetComponentsBoundingBox(Case.bNonColliding, Case.bOnlyDrawn);
        ASSERT_TRUE(Box.bIsValid);
        EXPECT_NEAR((Box.Min - Case.Min).Size(), 0, 1e-6) << Case.bNonColliding << Case.bOnlyDrawn;
        EXPECT_NEAR((Box.Max - Case.Max).Size(), 0, 1e-6) << Case.bNonColliding << Case.bOnlyDrawn;
    }
    // Hiding the actor leaves nothing drawn, so the box is invalid rather than a point at the
    // origin.
    Actor->SetActorHiddenInGame(true);
    EXPECT_FALSE(Actor->GetComponentsBoundingBox(true, true).bIsValid);
}
