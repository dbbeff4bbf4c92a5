/*
 * Applies a named set of movement numbers, read from a JSON data file, to the player's character
 * and then drives the motion in one of two ways. A tuned profile writes the numbers into the
 * engine's movement component, and each tick adjusts gravity and caps the fall. An exact profile
 * switches the engine's own forces off: ExactTick runs fixed steps through Step, sums their
 * displacement and hands it to the movement component as a velocity. Presses, launches and recoil
 * arrive between ticks as shared timers and flags that the next Step consumes, so ApplyProfile
 * must have run before they matter.
 */
#include "Player/VordelMovementProfile.h"

#include "Audio/VordelAudio.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelConsoleVariables.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelMovementProfile)

namespace
{
// Length of one exact step. The divisions by 120 in ExactTick and its count of steps per frame
// state the same length as plain numbers, so they must change together with this one.
constexpr float StepSeconds = 1.f / 120.f;
// 24 steps cover 0.2 s. A frame of 0.25 s is due 30 steps, runs 24 and carries the other 0.05 s
// over in StepRemainder.
constexpr int32 MaxStepsPerFrame = 24;
// Turns a profile's gravity into the movement component's GravityScale: a gravity of 1960 becomes
// a scale of 2.
constexpr float DefaultGravityZ = -980.f;

// The table of the file last read. It belongs to that file only: a broken edit of it keeps the last
// good table, but another project's file starts from nothing.
struct FProfileFile
{
    FMovementProfileTable Table;
    std::string Path;
    double TimeStamp = -2;
};

// A function static, so the table is built on first use and shared by every component that loads
// profiles.
FProfileFile& ProfileFile()
{
    static FProfileFile File;
    return File;
}

// The automated run plays in ThreeD unless its command line chooses. Decided once per game, so a
// profile chosen later in the run stands, and again for the next game a test process starts.
void ChooseAutoTestProfile(const UGameInstance* Game)
{
    static bool bDecided = false;
    // Held weakly, so a game that has ended reads as null and cannot be mistaken for a new one.
    // The separate flag is needed because a null Game would otherwise equal the empty pointer and
    // look already decided.
    static TWeakObjectPtr<const UGameInstance> DecidedFor;
    if (bDecided && DecidedFor.Get() == Game)
    {
        return;
    }
    bDecided = true;
    DecidedFor = Game;
    const std::string& CommandLine = FCommandLine::Get();
    if (FParse::Param(CommandLine, "VordelAutoTest") &&
        !Str::ContainsIgnoreCase(CommandLine, "vordel.Movement.Profile"))
    {
        // 1 is the index of ThreeD in GetProfileName.
        VordelCVars::MovementProfile->Set(1, ECVF_SetByConsole);
    }
}

// The sane range of a profile number, in centimetres and seconds after the pixel scale. Gravity must
// pull, and nothing plays backwards; keys the table does not name take the general range.
FFieldRange ProfileValueRange(const std::string& Key)
{
    static const FFieldRange Ranges[] = {
        {"gravityUp", 1, 100000}, {"gravityDown", 1, 100000}, {"maxFall", 1, 100000},
        {"runSpeed", 0, 20000},   {"dashSpeed", 0, 50000},    {"jumpVel", 0, 50000},
        {"groundAccel", 0, 1e6},  {"groundDecel", 0, 1e6},    {"airAccel", 0, 1e6},
        {"airDecel", 0, 1e6},     {"knockDrag", 0, 1e6},      {"coyote", 0, 2},
        {"jumpBuffer", 0, 2},     {"dashTime", 0, 5},         {"dashCooldown", 0, 60},
        {"dashBuffer", 0, 2},     {"wallJumpLock", 0, 5},     {"wallCoyote", 0, 2},
        {"jumpCut", 0, 1},        {"sprintMult", 0, 10},
    };
    // Callers test a number after its pixel scaling, so a limit here applies to the final value
    // and not to the one written in the file.
    const FFieldRange* Found = VordelJson::FindRange(Ranges, Key.c_str());
    return Found ? *Found : FFieldRange{"", 0, 1e6};
}

// Moves V toward Target by at most Amount.
FVector2D MoveToward(const FVector2D& V, const FVector2D& Target, double Amount)
{
    const FVector2D Gap = Target - V;
    const double Length = Gap.Size();
    // Landing on Target itself stops the velocity from swinging around it: (590, 0) toward (600,
    // 0) by 50 gives (600, 0), while from (500, 0) it gives (550, 0). The second test keeps the
    // division below away from a zero length.
    if (Length <= Amount || Length < 1e-12)
    {
        return Target;
    }
    return V + Gap * (Amount / Length);
}

// The flat dot product; height takes no part in steering or in wall tests.
double Dot2(const FVector2D& A, const FVector2D& B)
{
    return A.X * B.X + A.Y * B.Y;
}

// Unit vector of V, or (0, 0) when V is too short to have a direction. Callers must take that zero
// as "no direction".
FVector2D Normal2(const FVector2D& V)
{
    const double Length = V.Size();
    return Length > 1e-8 ? V / Length : FVector2D();
}

// When the named float exists on the object, writes it and answers true.
template <class T> bool WriteFloatByName(T& Object, const char* Name, float Value)
{
    bool bFound = false;
    Object.VisitFields(
        [&](const char* FieldName, auto& Field)
        {
            // The visitor is instantiated for every field type, so the assignment has to be
            // compiled for floats alone. The name is compared at run time, which lets this code
            // build whether or not the class has such a field.
            if constexpr (std::is_same_v<std::decay_t<decltype(Field)>, float>)
            {
                if (std::string_view(FieldName) == Name)
                {
                    Field = Value;
                    bFound = true;
                }
            }
        });
    return bFound;
}

// The same walk as WriteFloatByName without the write, so ApplyProfile can ask whether the
// character has its own wall kick before it touches it.
template <class T> bool HasFloatNamed(T& Object, const char* Name)
{
    bool bFound = false;
    Object.VisitFields(
        [&](const char* FieldName, auto& Field)
        {
            if constexpr (std::is_same_v<std::decay_t<decltype(Field)>, float>)
            {
                bFound = bFound || std::string_view(FieldName) == Name;
            }
        });
    return bFound;
}
} // namespace

// Copies the known keys into plain fields once, so Step does not look names up 120 times a second.
// A key the profile lacks leaves the field at the default its struct gives it.
FVordelExactMovement FVordelExactMovement::Read(const FMovementProfileValues& Values)
{
    FVordelExactMovement Numbers;
    using F = FVordelExactMovement;
    // Pairs each JSON key with the member it fills; a new float needs a line here or its key has
    // no effect on exact movement.
    const std::pair<const char*, float F::*> Keys[] = {
        {"runSpeed", &F::RunSpeed},
        {"groundAccel", &F::GroundAccel},
        {"groundDecel", &F::GroundDecel},
        {"airAccel", &F::AirAccel},
        {"airDecel", &F::AirDecel},
        {"jumpVel", &F::JumpVelocity},
        {"gravityUp", &F::GravityUp},
        {"gravityDown", &F::GravityDown},
        {"maxFall", &F::MaxFall},
        {"jumpCut", &F::JumpCut},
        {"coyote", &F::CoyoteSeconds},
        {"jumpBuffer", &F::JumpBufferSeconds},
        {"dashSpeed", &F::DashSpeed},
        {"dashTime", &F::DashSeconds},
        {"dashCooldown", &F::DashCooldownSeconds},
        {"wallJumpVx", &F::WallJumpAwaySpeed},
        {"wallJumpVy", &F::WallJumpUpSpeed},
        {"wallJumpLock", &F::WallJumpLockSeconds},
        {"wallSlide", &F::WallSlideSpeed},
        {"wallCoyote", &F::WallCoyoteSeconds},
        {"dashBuffer", &F::DashBufferSeconds},
        {"sprintMult", &F::SprintMultiplier},
        {"knockDrag", &F::KnockDrag},
    };
    for (const auto& [Key, Field] : Keys)
    {
        if (const float* Value = Values.Find(FName(Key)))
        {
            Numbers.*Field = *Value;
        }
    }
    const std::pair<const char*, bool F::*> Switches[] = {{"wallJump", &F::bWallJump},
                                                          {"analog3D", &F::bAnalog3D}};
    for (const auto& [Key, Field] : Switches)
    {
        if (const float* Value = Values.Find(FName(Key)))
        {
            // The table holds only floats, so a switch is written as a number: 1 turns it on, 0
            // off.
            Numbers.*Field = *Value > 0.5f;
        }
    }
    return Numbers;
}

// The fall numbers TickComponent applies for a tuned profile. A missing gravity becomes 980, which
// gives a GravityScale of 1, and a missing maxFall becomes 0, which TickComponent reads as no cap.
FVordelTunedFall FVordelTunedFall::Read(const FMovementProfileValues& Values)
{
    FVordelTunedFall Fall;
    const float G = FMath::Max(FMath::Abs(DefaultGravityZ), 1.f);
    const float* Up = Values.Find(FName("gravityUp"));
    const float* Down = Values.Find(FName("gravityDown"));
    const float* Cap = Values.Find(FName("maxFall"));
    Fall.GravityUp = Up ? *Up : G;
    Fall.GravityDown = Down ? *Down : G;
    Fall.MaxFall = Cap ? *Cap : 0.f;
    return Fall;
}

// Ticks after physics. ApplyProfile puts the movement component into the same group for an exact
// profile and makes it wait for this one.
UVordelMovementProfile::UVordelMovementProfile()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

AVordelPlayerCharacter* UVordelMovementProfile::GetPlayerOwner() const
{
    return Cast<AVordelPlayerCharacter>(GetOwner());
}

// Returns the character's profile component, creating and registering it on the first call; later
// calls find the same one. The profile is applied either way, so its numbers are in place when
// this returns. A null character gives null.
UVordelMovementProfile* UVordelMovementProfile::Attach(ACharacter* Character)
{
    if (!Character)
    {
        return nullptr;
    }
    UVordelMovementProfile* Profile = Character->FindComponentByClass<UVordelMovementProfile>();
    if (!Profile)
    {
        Profile = NewObject<UVordelMovementProfile>(Character, UVordelMovementProfile::StaticClass(),
                                                    "MovementProfile");
        Character->AddInstanceComponent(Profile);
        Profile->RegisterComponent();
    }
    Profile->ApplyProfile();
    return Profile;
}

// Returns the cached table while path and time stamp are unchanged, and reads the file again
// otherwise. An empty table is never taken as cached, so a file that failed to load at first is
// tried again on the next call. The reference points into the shared cache, whose contents a later
// call may replace.
const FMovementProfileTable& UVordelMovementProfile::LoadProfiles()
{
    FProfileFile& File = ProfileFile();
    const std::string Path = FPaths::ProjectContentDir() + "Data/movement_profiles.json";
    const double Stamp = IFileManager::Get().GetTimeStamp(Path);
    if (Path != File.Path)
    {
        // Replaces the whole record, which also puts the time stamp back to its initial value.
        File = FProfileFile{FMovementProfileTable(), Path};
    }
    else if (!File.Table.IsEmpty() && Stamp == File.TimeStamp)
    {
        return File.Table;
    }
    // Stored before the parse, so a broken edit is not parsed again on every call while the last
    // good table stands; the next save changes the stamp and brings a new try.
    File.TimeStamp = Stamp;
    FJsonValue Root;
    const FJsonValue* Profiles = nullptr;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Movement profiles", Root) ||
        !(Profiles = FJson::FindRequired(Root, "profiles", EJsonType::Object, "Movement profiles", Path)))
    {
        return File.Table;
    }
    // Cleared only now that the new file has parsed and has its profiles; the early return above
    // has to leave the old table whole.
    File.Table = FMovementProfileTable();
    std::vector<FName> Scaled;
    for (const FJsonValue& Key : Root.GetArray("scaledKeys"))
    {
        if (Key.IsString())
        {
            Scaled.push_back(FName(Key.AsString()));
        }
    }
    const FJsonReadSite FileSite{Path.c_str(), "profiles"};
    for (const auto& [Name, Profile] : Profiles->AsObject())
    {
        if (!Profile.IsObject())
        {
            VordelJson::WarnIgnored(FileSite.Entry(Name), "an object of numbers");
            continue;
        }
        const bool bPixels = Str::EqualsIgnoreCase(Profile.GetString("unit"), "px");
        FMovementProfileValues Values;
        for (const auto& [Key, Value] : Profile.AsObject())
        {
            // The unit is text, and without this skip it would be reported below as a value that
            // is not a number.
            if (Str::EqualsIgnoreCase(Key, "unit"))
            {
                continue;
            }
            const FName KeyName(Key);
            // Pixels become centimetres at 4 to 1, but only for keys listed in scaledKeys, so
            // times and shares keep their values. In a "px" profile a listed runSpeed of 150
            // becomes 600, and a coyote of 0.1 left off the list stays 0.1.
            const double Factor = bPixels && Contains(Scaled, KeyName) ? 4.0 : 1.0;
            double Number = 0;
            // A number that JsonReadNumber turns down is left out of the profile, so readers of
            // that key fall back to their default.
            if (Value.IsNumber() &&
                JsonReadNumber(FJsonValue(Value.AsNumber() * Factor), ProfileValueRange(Key),
                               FileSite.Entry(Name).Entry(Key), Number))
            {
                Values.Add(KeyName, static_cast<float>(Number));
            }
            else if (!Value.IsNumber())
            {
                VordelJson::WarnIgnored(FileSite.Entry(Name).Entry(Key), "a number");
            }
        }
        File.Table.Add(FName(Name), std::move(Values));
    }
    return File.Table;
}

// The names stand in the order of the console variable's numbers. Values outside 0 to 2 are
// clamped, just as ApplyProfile and TickComponent clamp them, so name and index agree.
FName UVordelMovementProfile::GetProfileName()
{
    static const FName Names[] = {"Classic2D", "ThreeD", "Balanced"};
    return Names[FMath::Clamp(VordelCVars::MovementProfile.GetValueOnGameThread(), 0, 2)];
}

float UVordelMovementProfile::GetValue(FName Key, float Default) const
{
    const float* Found = Values.Find(Key);
    return Found ? *Found : Default;
}

// Runs on every Attach and on each change of the console variable, so it must bear repeating. It
// loads the profile, writes the engine's and the character's fields, and last chooses between
// tuned and exact movement, since exact overwrites several of the fields set before it.
void UVordelMovementProfile::ApplyProfile()
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!Player)
    {
        return;
    }
    ChooseAutoTestProfile(UGameplayStatics::GetGameInstance(this));
    // Recorded before the lookup, so a profile the file does not have is tried once and not on
    // every tick. TickComponent calls again when the wanted index changes.
    ProfileIndex = FMath::Clamp(VordelCVars::MovementProfile.GetValueOnGameThread(), 0, 2);
    ProfileName = GetProfileName();
    const FMovementProfileValues* Profile = LoadProfiles().Find(ProfileName);
    if (!Profile)
    {
        UE_LOG(LogVordel, Warning, "Movement profile %s not found; the character keeps its own numbers",
               ProfileName.ToString().c_str());
        return;
    }
    // A copy, because the table this points into can be rebuilt by a later LoadProfiles.
    Values = *Profile;
    ExactNumbers = FVordelExactMovement::Read(Values);
    TunedFall = FVordelTunedFall::Read(Values);
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    if (!Movement)
    {
        return;
    }
    const float G = FMath::Max(FMath::Abs(DefaultGravityZ), 1.f);
    // Writes a field only when the profile names its key, so a missing key leaves the field as it
    // was.
    auto Set = [this](const char* Key, float& Target)
    {
        if (const float* V = Values.Find(FName(Key)))
        {
            Target = *V;
        }
    };
    Set("runSpeed", Movement->MaxWalkSpeed);
    Movement->bUseSeparateBrakingFriction = true;
    Movement->FallingLateralFriction = 0.f;
    Set("groundAccel", Movement->MaxAcceleration);
    Set("groundDecel", Movement->BrakingDecelerationWalking);
    Set("groundFriction", Movement->GroundFriction);
    // The engine takes air control as a share of ground acceleration. With airAccel 1500 and
    // MaxAcceleration 3000 the share is 0.5; without the key the fallback works out to the present
    // AirControl. MaxAcceleration has to be set first, as it is above.
    const float AirAccel = GetValue("airAccel", Movement->MaxAcceleration * Movement->AirControl);
    Movement->AirControl = FMath::Clamp(AirAccel / FMath::Max(Movement->MaxAcceleration, 1.f), 0.f, 1.f);
    Set("airDecel", Movement->BrakingDecelerationFalling);
    Set("jumpVel", Movement->JumpZVelocity);
    // GravityScale is left alone during a dash, here as in TickComponent, which sets it on its
    // first tick after the dash.
    if (!Player->IsDashing())
    {
        if (const float* Down = Values.Find(FName("gravityDown")))
        {
            Movement->GravityScale = *Down / G;
        }
    }
    Set("jumpCut", Player->JumpCutMultiplier);
    Set("coyote", Player->CoyoteSeconds);
    Set("jumpBuffer", Player->JumpBufferSeconds);
    Set("dashSpeed", Player->DashSpeed);
    Set("dashTime", Player->DashSeconds);
    Set("dashCooldown", Player->DashCooldownSeconds);
    Set("dashIFrameStart", Player->DashIFrameStartSeconds);
    Set("dashIFrames", Player->DashIFrameSeconds);
    // A character with wall kick fields of its own gets the numbers written into them by name. The
    // fallbacks below are used for keys the profile leaves out.
    bCharacterOwnWallKick = HasFloatNamed(*Player, "WallJumpAwaySpeed");
    if (bCharacterOwnWallKick)
    {
        WriteFloatByName(*Player, "WallJumpAwaySpeed", GetValue("wallJumpVx", 560.f));
        WriteFloatByName(*Player, "WallJumpUpSpeed", GetValue("wallJumpVy", 640.f));
        WriteFloatByName(*Player, "WallJumpLockSeconds", GetValue("wallJumpLock", 0.16f));
        WriteFloatByName(*Player, "WallSlideSpeed", GetValue("wallSlide", 230.f));
        WriteFloatByName(*Player, "WallCoyoteSeconds", GetValue("wallCoyote", 0.12f));
    }
    Player->DashStartSpeedShare = GetValue("dashStartShare", 1.f);
    Player->DashEndSpeedShare = GetValue("dashEndShare", 1.f);
    bExact = GetValue("exact", 0.f) > 0.5f;
    Player->bWebMovement = bExact;
    if (bExact)
    {
        // From here on the engine must add nothing to the velocity ExactTick hands over:
        // acceleration, braking, friction and gravity go to zero, and the walk speed limit is
        // raised far enough not to cut the velocity down.
        Player->LeaveMoveState(EVordelMoveState::Dash);
        Movement->bUseSeparateBrakingFriction = false;
        Movement->MaxWalkSpeed = 100000.f;
        Movement->MaxAcceleration = 0.f;
        Movement->BrakingDecelerationWalking = 0.f;
        Movement->BrakingDecelerationFalling = 0.f;
        Movement->GroundFriction = 0.f;
        Movement->AirControl = 0.f;
        Movement->FallingLateralFriction = 0.f;
        Movement->GravityScale = 0.f;
        // The movement moves after this component has handed it the frame's displacement.
        Movement->PrimaryComponentTick.TickGroup = TG_PostPhysics;
        // ApplyProfile can run many times, and this keeps the prerequisite from being added twice.
        if (!Contains(Movement->PrimaryComponentTick.GetPrerequisites(), &PrimaryComponentTick))
        {
            Movement->PrimaryComponentTick.AddPrerequisite(&PrimaryComponentTick);
        }
        // Motion left from the previous profile would otherwise run on under the new numbers.
        ResetMovement();
    }
    else
    {
        Movement->PrimaryComponentTick.TickGroup = TG_PrePhysics;
    }
    const char* WallKick =
        bCharacterOwnWallKick ? "(the character's own)" : (GetValue("wallJump", 0.f) > 0.5f ? "on" : "off");
    UE_LOG(LogVordel, Log,
           "Movement profile %s: run %.0f, jump %.0f, gravity %.0f / %.0f, fall cap %.0f, dash %.0f for "
           "%.2fs, wall kick %s",
           ProfileName.ToString().c_str(), Movement->MaxWalkSpeed, Movement->JumpZVelocity,
           GetValue("gravityUp", 0.f), GetValue("gravityDown", 0.f), GetValue("maxFall", 0.f),
           Player->DashSpeed, Player->DashSeconds, WallKick);
}

void UVordelMovementProfile::TickComponent(float DeltaTime, ELevelTick TickType,
                                           FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!Player)
    {
        return;
    }
    const int32 Wanted = FMath::Clamp(VordelCVars::MovementProfile.GetValueOnGameThread(), 0, 2);
    // No profile has been applied yet, so the character plays with its own numbers until another
    // index is chosen.
    if (Values.IsEmpty())
    {
        if (Wanted != ProfileIndex)
        {
            ApplyProfile();
        }
        return;
    }
    // A change of profile waits for a dash to end, so that its speed and length do not change
    // halfway.
    if (Wanted != ProfileIndex && !Player->IsDashing())
    {
        ApplyProfile();
    }
    if (bExact)
    {
        ExactTick(DeltaTime);
        return;
    }
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    if (!Movement || Player->IsDashing() || Movement->MovementMode == MOVE_None)
    {
        return;
    }
    const float G = FMath::Max(FMath::Abs(DefaultGravityZ), 1.f);
    // Separate gravities shape the jump: the rise uses gravityUp, and from the top onward, at zero
    // or below, gravityDown applies.
    const float Gravity = Movement->Velocity.Z > 0 ? TunedFall.GravityUp : TunedFall.GravityDown;
    Movement->GravityScale = Gravity / G;
    const float MaxFall = TunedFall.MaxFall;
    if (MaxFall > 0.f)
    {
        // Limits falling only. With a cap of 1200 a speed of -2000 becomes -1200, and a rise is
        // untouched.
        Movement->Velocity.Z = FMath::Max(Movement->Velocity.Z, -static_cast<double>(MaxFall));
    }
}

// Puts exact movement at rest. Both presses are marked used so that one made earlier does not fire
// afterwards. SimClock runs on, which keeps the stored press times comparable with it.
void UVordelMovementProfile::ResetMovement()
{
    VerticalSpeed = 0.f;
    KnockTime = CoyoteTime = WallCoyoteTime = DashCooldownTime = WallJumpLockTime = RecoilTime = 0.f;
    bJumpPressUsed = true;
    bDashPressUsed = true;
    bJumpCutPending = false;
    bAirDashReady = true;
    bSprintCarry = false;
    StepRemainder = 0.f;
    Velocity2D = FVector2D();
    if (AVordelPlayerCharacter* Player = GetPlayerOwner())
    {
        Player->LeaveMoveState(Player->GetMoveState());
    }
}

void UVordelMovementProfile::NotePress(bool bJump, bool bDash)
{
    if (bJump)
    {
        LastJumpPressTime = SimClock;
        bJumpHeld = true;
        bJumpPressUsed = false;
    }
    if (bDash)
    {
        LastDashPressTime = SimClock;
        bDashHeld = true;
        bDashPressUsed = false;
    }
}

// Leaves the buffered press in place, so a tap let go before the next step still jumps. Step then
// finds the button up and applies the jump cut at once.
void UVordelMovementProfile::NoteRelease(bool bJump, bool bDash)
{
    if (bJump)
    {
        bJumpHeld = false;
    }
    if (bDash)
    {
        bDashHeld = false;
    }
}

// Throws the player with the given velocity. Recoil, wall jump lock, sprint and the current move
// state are cleared, because Step would let some of them override the throw. While KnockTime runs,
// Step slows the flat speed by KnockDrag and ignores steering.
void UVordelMovementProfile::Launch(const FVector& Velocity, float KnockSeconds)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!bExact || !Player)
    {
        return;
    }
    Velocity2D = FVector2D(Velocity.X, Velocity.Y);
    WallJumpLockTime = RecoilTime = 0.f;
    Player->LeaveMoveState(Player->GetMoveState());
    bSprintCarry = bJumpCutPending = false;
    KnockTime = KnockSeconds;
    VerticalSpeed = static_cast<float>(Velocity.Z);
    if (!Player->IsIn3D())
    {
        // The side view plays in a plane, so depth speed is dropped.
        Velocity2D.Y = 0;
    }
    if (VerticalSpeed > 0)
    {
        bGrounded = false;
        CoyoteTime = 0.f;
        if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
        {
            // ExactTick reads bGrounded back from the movement component, so the mode has to
            // change too; left walking, the next step would count as grounded and zero the upward
            // speed.
            Movement->SetMovementMode(MOVE_Falling);
        }
    }
}

// Bounces the player upward at Speed and gives the air dash back. No jump cut is pending, so
// letting go of jump does not shorten the bounce, and clearing the coyote time denies a ground
// jump in mid-air.
void UVordelMovementProfile::StartPogo(float Speed, const FVector& HorizontalVelocity)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!bExact || !Player)
    {
        return;
    }
    Velocity2D = FVector2D(HorizontalVelocity.X, Player->IsIn3D() ? HorizontalVelocity.Y : 0.0);
    VerticalSpeed = Speed;
    KnockTime = 0.f;
    bJumpCutPending = false;
    bAirDashReady = true;
    bGrounded = false;
    Player->LeaveMoveState(EVordelMoveState::WallSlide);
    CoyoteTime = 0.f;
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->SetMovementMode(MOVE_Falling);
    }
}

// Pushes the player backward at a fixed velocity for Seconds: facing right in the side view, a
// Speed of 400 gives (-400, 0). Step lets a dash take precedence over it, but it outranks
// knockback and steering.
void UVordelMovementProfile::ApplyRecoil(float Speed, float Seconds)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!bExact || !Player || Seconds <= 0.f)
    {
        return;
    }
    FVector2D Direction(-Player->FacingSign, 0);
    if (Player->IsIn3D())
    {
        const FVector Forward = Player->GetActorForwardVector();
        const FVector2D Flat(Forward.X, Forward.Y);
        // In 3D the push opposes the flat forward vector; one pointing straight up or down has no
        // flat part and gives no push.
        Direction = Dot2(Flat, Flat) > 1e-8 ? Normal2(Flat) * -1.0 : FVector2D();
    }
    RecoilTime = Seconds;
    RecoilVelocity = Direction * Speed;
}

// Turns the stick into a flat unit direction, or zero when the player is busy or the stick rests.
// How far the stick is pushed goes separately into AnalogScale, which every call resets to 1.
FVector2D UVordelMovementProfile::SampleInput(bool bBusy)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    AnalogScale = 1.f;
    if (bBusy || !Player)
    {
        return FVector2D();
    }
    const double A = Player->MoveInput.X;
    const double B = Player->MoveInput.Y;
    FVector2D Direction;
    if (Player->IsIn3D())
    {
        // 0.1225 is 0.35 squared, the same dead zone as in the side view, taken here over the
        // stick's full length.
        if (A * A + B * B > 0.1225)
        {
            // Yaw alone, so looking up or down does not shorten the steering direction.
            const FRotator Yaw(0, Player->GetControlRotation().Yaw, 0);
            const FVector Forward = Yaw.Vector();
            const FVector Right = Yaw.RotateVector(FVector(0, 1, 0));
            const FVector Sum = Right * A + Forward * B;
            Direction = Sum.X * Sum.X + Sum.Y * Sum.Y > 1e-8 ? Normal2(FVector2D(Sum.X, Sum.Y)) : FVector2D();
        }
        if (ExactNumbers.bAnalog3D && Dot2(Direction, Direction) > 0)
        {
            // With a stick at (0, 0.5) the scale is 0.5 and a run speed of 600 becomes 300. The
            // upper clamp keeps a diagonal of (1, 1), 1.41 long, at full speed.
            AnalogScale = static_cast<float>(FMath::Clamp(std::sqrt(A * A + B * B), 0.35, 1.0));
        }
    }
    else if (FMath::Abs(A) > 0.35)
    {
        // In the side view any push past the dead zone counts as full speed left or right.
        Direction = FVector2D(A > 0 ? 1 : -1, 0);
    }
    return Direction;
}

// Sweeps the player's capsule along Direction and reports the flat normal of a wall it meets.
// OutNormal is written only on success. Only the first hit is judged, so a pawn standing before a
// wall makes the answer false.
bool UVordelMovementProfile::FindWebWall(const FVector2D& Direction, double Distance,
                                         FVector2D& OutNormal) const
{
    const AVordelPlayerCharacter* Player = GetPlayerOwner();
    const UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    const UWorld* World = GetWorld();
    if (!Capsule || !World)
    {
        return false;
    }
    const float Radius = Capsule->GetScaledCapsuleRadius();
    // Shortened so that the floor underfoot is not met as a wall, but never below the radius, the
    // least half height a capsule can have.
    const float HalfHeight = FMath::Max(Capsule->GetScaledCapsuleHalfHeight() - 8.f, Radius);
    const FVector Start = Player->GetActorLocation();
    const FVector End = Start + FVector(Direction.X, Direction.Y, 0) * Distance;
    FHitResult Hit;
    FCollisionQueryParams Params("VordelWebWall", false, Player);
    // The capsule is 0.5 narrower than the real one, so part of Distance is spent closing that
    // gap: a head-on sweep of 1.5 finds walls up to 1 away.
    if (!World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, ECC_Pawn,
                                     FCollisionShape::MakeCapsule(Radius - 0.5f, HalfHeight), Params))
    {
        return false;
    }
    AActor* Wall = Hit.GetActor();
    const FVector2D Normal(Hit.ImpactNormal.X, Hit.ImpactNormal.Y);
    // A wall must be steep and face the motion within 60 degrees. Moving along (1, 0), a normal of
    // (-0.8, 0.6) gives -0.8 and passes, while (-0.4, 0.9) gives -0.4 and fails. Pawns and things
    // the sword can hit do not count as walls.
    if (!Hit.bBlockingHit || FMath::Abs(Hit.ImpactNormal.Z) > 0.3 || Dot2(Direction, Normal) > -0.5 ||
        !Wall || Cast<APawn>(Wall) || AsSwordHittable(Wall))
    {
        return false;
    }
    OutNormal = Normal2(Normal);
    return true;
}

// One frame of exact movement. It settles the state with the engine, runs as many fixed steps as
// the time allows while adding their travel up in D, and hands D over as a velocity. The capsule
// itself does not move in here, so sweeps inside the loop have to allow for D.
void UVordelMovementProfile::ExactTick(float DeltaSeconds)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    UWorld* World = GetWorld();
    if (!Movement || !Capsule)
    {
        return;
    }
    // Movement is switched off, so the old motion is dropped. bNeedsSync makes the first running
    // tick take up whatever velocity the movement component was given meanwhile.
    if (DeltaSeconds <= 0.f || Movement->MovementMode == MOVE_None)
    {
        VerticalSpeed = 0.f;
        Velocity2D = FVector2D();
        Player->LeaveMoveState(EVordelMoveState::Dash);
        bNeedsSync = true;
        return;
    }
    // Hit-stop freezes the motion; it resumes afterwards with the same velocity.
    if (Player->CustomTimeDilation < 0.5f)
    {
        Movement->Velocity = FVector::ZeroVector;
        return;
    }
    if (bNeedsSync)
    {
        bNeedsSync = false;
        if (!Movement->Velocity.IsNearlyZero(1.0))
        {
            // The velocity given from outside replaces the step state, and timers that would
            // override it are cleared. A velocity near zero is passed over and the state stays as
            // it is.
            Velocity2D = FVector2D(Movement->Velocity.X, Movement->Velocity.Y);
            VerticalSpeed = static_cast<float>(Movement->Velocity.Z);
            KnockTime = WallJumpLockTime = RecoilTime = 0.f;
            Player->LeaveMoveState(Player->GetMoveState());
            bSprintCarry = bJumpCutPending = false;
            if (!Player->IsIn3D())
            {
                Velocity2D.Y = 0;
            }
            if (VerticalSpeed > 0)
            {
                bGrounded = false;
                CoyoteTime = 0.f;
                Movement->SetMovementMode(MOVE_Falling);
            }
        }
    }
    Movement->GravityScale = 0.f;
    Movement->GroundFriction = 0.f;
    Movement->BrakingDecelerationWalking = 0.f;
    Movement->BrakingDecelerationFalling = 0.f;
    // The engine's ground result opens each frame; within the frame the steps change bGrounded
    // themselves.
    bGrounded = Movement->IsMovingOnGround();
    if (bGrounded && VerticalSpeed < 0)
    {
        VerticalSpeed = 0.f;
    }
    const bool bBusy = Player->IsBusy() || Player->bFrozen;
    FVector2D Direction = SampleInput(bBusy);
    const bool bWasSliding = Player->IsWallSliding();

    if (FMath::Abs(Velocity2D.X) > 1 || FMath::Abs(Velocity2D.Y) > 1)
    {
        FVector2D Normal;
        if (FindWebWall(Normal2(Velocity2D), 1.5, Normal) && Dot2(Velocity2D, Normal) < 0)
        {
            // Takes out the part of the velocity that runs into the wall and keeps the part along
            // it. With velocity (600, 200) and normal (-1, 0) the dot product is -600 and (0, 200)
            // is left.
            Velocity2D = Velocity2D - Normal * Dot2(Velocity2D, Normal);
        }
    }
    const FVector Location = Player->GetActorLocation();
    const float Radius = Capsule->GetScaledCapsuleRadius();
    const float HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    if (VerticalSpeed > 0 && !bGrounded && World)
    {
        FHitResult Hit;
        FCollisionQueryParams Params("VordelWebCeiling", false, Player);
        // Ends the rise when a ceiling is within 3 above, so the fall begins now and the player
        // does not hang there until gravity has used up the jump speed. The narrower capsule keeps
        // a wall alongside from counting.
        if (World->SweepSingleByChannel(Hit, Location, Location + FVector(0, 0, 3), FQuat::Identity, ECC_Pawn,
                                        FCollisionShape::MakeCapsule(Radius - 2.f, HalfHeight), Params) &&
            Hit.bBlockingHit && Hit.ImpactNormal.Z < -0.5)
        {
            VerticalSpeed = 0.f;
        }
    }

    const float Total = DeltaSeconds + StepRemainder;
    // Slightly under 120 with a small allowance, so rounding in the frame time neither adds nor
    // loses a step: 1/60 s gives 2. Frames of 0.02 s run 2, 2 and then 3 steps, with the remainder
    // growing from 0.0033 to 0.0067 s before the third step uses it.
    const int32 Raw = FMath::FloorToInt(119.99999 * Total + 0.01);
    const int32 Steps = FMath::Clamp(Raw, 0, MaxStepsPerFrame);
    // Time beyond the step cap is carried, so the movement keeps to the clock after a long frame; the
    // engine's clamp of a frame's delta bounds how much a hitch can leave over.
    StepRemainder = FMath::Max(Total - Steps * StepSeconds, 0.f);
    // Less than 2 percent of a step is taken as rounding residue and dropped.
    if (StepRemainder < 1.f / 6000.f)
    {
        StepRemainder = 0.f;
    }
    bool bJumped = false;
    FVector D;
    for (int32 K = 1; K <= Steps; ++K)
    {
        if (StepHook)
        {
            // Gets the number Step is about to give this step. The input is read again because the
            // hook may have changed it.
            StepHook(StepCount + 1);
            Direction = SampleInput(bBusy);
        }
        const bool bHasDirection = FMath::Abs(Direction.X) > 1e-4 || FMath::Abs(Direction.Y) > 1e-4;
        bool bWallAhead = false;
        FVector2D Normal;
        if (bHasDirection && !bGrounded)
        {
            double U = Dot2(Direction, Velocity2D);
            // Works out the speed along Direction that Step is about to reach, so a wall is
            // noticed in the step that arrives at it. The timers are compared with one step and
            // not with zero because Step takes that step off before it tests them.
            if (!Player->IsDashing() && WallJumpLockTime <= StepSeconds && RecoilTime <= StepSeconds &&
                KnockTime <= StepSeconds)
            {
                const double Target = ExactNumbers.RunSpeed *
                                      (bSprintCarry ? ExactNumbers.SprintMultiplier : 1.f) * AnalogScale;
                const double Amount = ExactNumbers.AirAccel / 120.0;
                U = FMath::Abs(Target - U) <= Amount ? Target : U + FMath::Sign(Target - U) * Amount;
            }
            // The sweep starts at the frame's starting point, so the travel already in D is added
            // to this step's own. With 30 covered and U at 600 the reach is 30 + 5 + 4.45 = 39.45.
            // Motion away from the wall counts as 0 and does not shorten it.
            const double Distance =
                FMath::Max(Dot2(Direction, FVector2D(D.X, D.Y)), 0.0) + FMath::Max(U, 0.0) / 120.0 + 4.45;
            bWallAhead = FindWebWall(Direction, Distance, Normal);
        }
        // Step stands on the left of the || because a jump earlier in the frame would otherwise
        // skip the remaining steps.
        bJumped = Step(Direction, bBusy, bWallAhead, Normal) || bJumped;
        const double V = bGrounded ? 0.0 : StepVerticalSpeed;
        FVector Next = D + FVector(Velocity2D.X, Velocity2D.Y, V) / 120.0;
        // Looks for a floor between steps, so the rest of the frame runs as grounded and a
        // buffered jump can fire in it. The last step is left to the movement component, which
        // meets the floor when it moves.
        if (K < Steps && !bGrounded && StepVerticalSpeed < 0 && World)
        {
            FHitResult Hit;
            FCollisionQueryParams Params("VordelWebFloor", false, Player);
            if (World->SweepSingleByChannel(Hit, Location + D, Location + Next, FQuat::Identity, ECC_Pawn,
                                            FCollisionShape::MakeCapsule(Radius - 1.f, HalfHeight), Params) &&
                Hit.bBlockingHit && !Hit.bStartPenetrating && Hit.ImpactNormal.Z > 0.7)
            {
                bGrounded = true;
                VerticalSpeed = 0.f;
                // Cuts the drop at the floor: at -1200 a step falls 10, and a hit at time 0.4
                // leaves 4 of it.
                Next.Z = D.Z + Hit.Time * V / 120.0;
            }
        }
        D = Next;
    }
    if (Steps == 0)
    {
        // The frame was too short for a step. Its time is kept in StepRemainder, and last frame's
        // velocity must not be moved by again.
        Movement->Velocity = FVector::ZeroVector;
    }
    else
    {
        // Divided by the frame's time and not the time stepped, so that moving for DeltaSeconds
        // covers D. Two steps at 600 make 10, which over a 0.02 s frame is a velocity of 500.
        Movement->Velocity = D / DeltaSeconds;
        // Tested before the ground, since a jump has to leave the walking mode even when a floor
        // was met in the same frame.
        if (bJumped)
        {
            Movement->SetMovementMode(MOVE_Falling);
        }
        else if (bGrounded)
        {
            // Goes to walking only when this frame has next to no drop left; with a larger one the
            // mode stays falling so the movement component can cover it and land. The velocity is
            // written again in case the mode change altered it.
            if (Movement->MovementMode == MOVE_Falling && D.Z > -0.5)
            {
                Movement->SetMovementMode(MOVE_Walking);
                Movement->Velocity = D / DeltaSeconds;
            }
        }
        else if (Movement->IsMovingOnGround())
        {
            Movement->SetMovementMode(MOVE_Falling);
        }
    }

    if (Player->IsWallSliding())
    {
        Player->LastWallTime = World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
        // The sound belongs to the start of a slide, so the state is compared with the one read
        // before the steps ran.
        if (!bWasSliding)
        {
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCueAt(this, "player_wall_slide", Player->GetWallContactPoint());
            }
        }
    }
    if (bGrounded)
    {
        Player->bJumpConsumed = false;
    }
}

// One fixed step: timers, then dash, jump, flat speed, vertical speed and wall slide, in that
// order, so a press takes effect within its own step. It changes velocities and states but moves
// nothing; ExactTick turns them into travel. Returns true when a jump began.
bool UVordelMovementProfile::Step(const FVector2D& Direction, bool bBusy, bool bWallAhead,
                                  const FVector2D& Normal)
{
    AVordelPlayerCharacter* Player = GetPlayerOwner();
    if (!Player)
    {
        return false;
    }
    TVordelStateMachine<EVordelMoveState>& Move = Player->MoveState;
    UCombatComponent* Combat = Player->Combat.Get();
    const float S = StepSeconds;
    const float R = ExactNumbers.RunSpeed;
    const bool bHasInput = FMath::Abs(Direction.X) > 1e-4 || FMath::Abs(Direction.Y) > 1e-4;
    // Guarding lasts beyond the release until the perfect parry window closes; a negative time
    // since the guard does not count.
    const bool bGuarding =
        Combat && (Combat->IsGuardHeld() || (Combat->TimeSinceGuard() >= 0.f &&
                                             Combat->TimeSinceGuard() < Combat->PerfectParryWindowSeconds));
    const bool bSuper = Player && Player->IsSuperActive();
    // Blocks new dashes and jumps without using up their presses, so one buffered during a swing
    // or a guard still fires if the player is free in time.
    const bool bCanAct = !bBusy && !bGuarding && !bSuper;
    const bool b3D = Player && Player->IsIn3D();
    const bool bSwingIdle = !Combat || Combat->GetSwingState() == ESwordState::Idle;
    bool bJumped = false;

    ++StepCount;
    // The timers run on below zero, so tests compare them with zero by order and not by equality.
    for (float* Timer :
         {&CoyoteTime, &WallCoyoteTime, &DashCooldownTime, &WallJumpLockTime, &KnockTime, &RecoilTime})
    {
        *Timer -= S;
    }
    SimClock += S;

    // The small allowance keeps rounding from dropping a press on the last step of its buffer. Off
    // the ground a dash needs the one air dash, except from a wall slide.
    if (!bDashPressUsed && SimClock - LastDashPressTime <= ExactNumbers.DashBufferSeconds + 1e-6 && bCanAct &&
        !Player->IsDashing() && DashCooldownTime <= 0.f &&
        (bGrounded || bAirDashReady || Player->IsWallSliding()))
    {
        bDashPressUsed = true;
        if (Combat)
        {
            Combat->CancelSwing();
        }
        FVector2D Dash;
        // A dash from a wall goes straight away from it whatever the stick says; otherwise the
        // stick decides, and at rest the facing does.
        if (Player->IsWallSliding())
        {
            Dash = FVector2D(Player->WallNormal.X, Player->WallNormal.Y);
        }
        else if (bHasInput)
        {
            Dash = Direction;
        }
        else if (b3D && Player)
        {
            const FVector Forward = Player->GetActorForwardVector();
            Dash = Normal2(FVector2D(Forward.X, Forward.Y));
        }
        else
        {
            Dash = FVector2D(Player ? Player->FacingSign : 1.f, 0);
        }
        if (Dash.Size() < 1e-4)
        {
            Dash = FVector2D(1, 0);
        }
        // Read before the change of state below, which ends the slide.
        const bool bFromWall = Player->IsWallSliding();
        Player->DashDirection = FVector(Dash.X, Dash.Y, 0);
        Move.ChangeTo(EVordelMoveState::Dash);
        // Counts from the start of the dash, so a cooldown of 0.6 s leaves 0.45 s after a dash of
        // 0.15 s.
        DashCooldownTime = ExactNumbers.DashCooldownSeconds;
        if (!bGrounded && !bFromWall)
        {
            // Comes back on the ground, in a wall slide or with a pogo. A dash off a wall does not
            // spend it.
            bAirDashReady = false;
        }
        VerticalSpeed = 0.f;
        WallJumpLockTime = 0.f;
        if (Player)
        {
            Player->LastDashTime = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
            if (!b3D && FMath::Abs(Dash.X) > 0.3)
            {
                Player->FacingSign = Dash.X > 0 ? 1.f : -1.f;
            }
        }
    }

    if (!bJumpPressUsed && SimClock - LastJumpPressTime <= ExactNumbers.JumpBufferSeconds + 1e-6 && bCanAct)
    {
        // The jump shared by the ground and coyote cases.
        auto GroundJump = [&]()
        {
            bJumpPressUsed = true;
            if (Combat && Combat->GetSwingState() == ESwordState::Recovery)
            {
                Combat->CancelSwing();
            }
            // Jumping out of a dash trades the dash speed for a sprint along its direction: a run
            // of 600 with a multiplier of 1.5 gives 900. The carry is dropped again further down
            // when the dash button is not held.
            if (Player->IsDashing())
            {
                Player->LeaveMoveState(EVordelMoveState::Dash);
                bSprintCarry = true;
                Velocity2D = FVector2D(Player->DashDirection.X, Player->DashDirection.Y) *
                             (R * ExactNumbers.SprintMultiplier);
            }
            VerticalSpeed = ExactNumbers.JumpVelocity;
            bJumpCutPending = true;
            JumpCutFactor = ExactNumbers.JumpCut;
            // Together with bGrounded this denies a second jump from the same ground.
            CoyoteTime = 0.f;
            bGrounded = false;
            bJumped = true;
        };
        // An air dash with no coyote time left allows no jump.
        const bool bAirDashing = Player->IsDashing() && !bGrounded && CoyoteTime <= 0.f;
        // The order decides which jump a press buys: ground first, then wall, then coyote time, so
        // beside a wall just after a ledge the wall jump wins.
        if (!bAirDashing && bGrounded)
        {
            GroundJump();
        }
        else if (!bAirDashing && ExactNumbers.bWallJump && (Player->IsWallSliding() || WallCoyoteTime > 0.f))
        {
            bJumpPressUsed = true;
            // The wall slid on last, also within the wall coyote time after leaving it.
            const FVector2D N(Player->WallNormal.X, Player->WallNormal.Y);
            Velocity2D = N * ExactNumbers.WallJumpAwaySpeed;
            VerticalSpeed = ExactNumbers.WallJumpUpSpeed;
            // While the lock runs no branch below changes the flat velocity, so holding the stick
            // toward the wall cannot pull the player straight back.
            WallJumpLockTime = ExactNumbers.WallJumpLockSeconds;
            bJumpCutPending = true;
            // A factor of 1 means that letting go early does not shorten a wall jump.
            JumpCutFactor = 1.f;
            Player->LeaveMoveState(EVordelMoveState::WallSlide);
            CoyoteTime = WallCoyoteTime = 0.f;
            bJumped = true;
            if (Player)
            {
                ++Player->WallJumpCount;
                Player->LastWallTime = -1000.f;
                if (!b3D && FMath::Abs(N.X) > 0.3)
                {
                    Player->FacingSign = N.X > 0 ? 1.f : -1.f;
                }
                if (UVordelAudio* Audio = UVordelAudio::Get(this))
                {
                    Audio->PlayCueAt(this, "player_wall_jump", Player->GetWallContactPoint());
                }
            }
        }
        else if (!bAirDashing && CoyoteTime > 0.f)
        {
            GroundJump();
        }
    }

    // The sprint lives while dash is held, and standing on the ground without input ends it as
    // well.
    if (!bDashHeld || (bGrounded && !bHasInput))
    {
        bSprintCarry = false;
    }

    // Ticked before the dash time is tested, so the present step counts toward DashSeconds.
    Move.Tick(S);
    // The first matching branch owns the flat velocity: dash, recoil, knockback, then the
    // standstill of a super or a busy state, then steering. During a wall jump lock none of them
    // matches and the velocity stays.
    if (Player->IsDashing())
    {
        const FVector2D Along(Player->DashDirection.X, Player->DashDirection.Y);
        Velocity2D = Along * ExactNumbers.DashSpeed;
        VerticalSpeed = 0.f;
        if (Move.SecondsInState() >= ExactNumbers.DashSeconds)
        {
            Player->LeaveMoveState(EVordelMoveState::Dash);
            bSprintCarry = bDashHeld;
            // The step that ends the dash already moves at run or sprint speed.
            Velocity2D = Along * (R * (bDashHeld ? ExactNumbers.SprintMultiplier : 1.f));
        }
    }
    else if (RecoilTime > 0.f)
    {
        Velocity2D = RecoilVelocity;
    }
    else if (KnockTime > 0.f)
    {
        // A drag of 2400 takes 20 off the speed per step.
        Velocity2D = MoveToward(Velocity2D, FVector2D(), ExactNumbers.KnockDrag * S);
    }
    else if (bSuper || bBusy)
    {
        Velocity2D = MoveToward(Velocity2D, FVector2D(), ExactNumbers.GroundDecel * S);
    }
    else if (WallJumpLockTime <= 0.f)
    {
        // The shares multiply: a run of 600 while guarding in the air with a sprint carry of 1.5
        // aims for 600 * 0.5 * 1.5 = 450.
        const double Guard = bGuarding ? (bGrounded ? 0.3 : 0.5) : 1.0;
        const double Carry = bSprintCarry ? ExactNumbers.SprintMultiplier : 1.0;
        // Without input Direction is zero, so the same call brakes to a stop at the deceleration.
        const double Accel = bGrounded ? (bHasInput ? ExactNumbers.GroundAccel : ExactNumbers.GroundDecel)
                                       : (bHasInput ? ExactNumbers.AirAccel : ExactNumbers.AirDecel);
        Velocity2D = MoveToward(Velocity2D, Direction * (R * AnalogScale * Guard * Carry), Accel * S);
    }

    if (Player && !b3D && bHasInput && bSwingIdle && !bSuper && !Player->IsDashing() &&
        WallJumpLockTime <= 0.f && !bGuarding && FMath::Abs(Direction.X) > 0.3)
    {
        Player->FacingSign = Direction.X > 0 ? 1.f : -1.f;
    }

    if (!Player->IsDashing())
    {
        if (bSuper || bGrounded)
        {
            VerticalSpeed = 0.f;
        }
        else
        {
            // Cuts the rise once, on the first step that finds the button up: 640 with a factor of
            // 0.5 becomes 320. Clearing the flag keeps later steps from halving it again.
            if (bJumpCutPending && VerticalSpeed > 0.f && !bJumpHeld)
            {
                bJumpCutPending = false;
                VerticalSpeed *= JumpCutFactor;
            }
            float Gravity = ExactNumbers.GravityUp;
            if (VerticalSpeed <= 0.f)
            {
                bJumpCutPending = false;
                Gravity = ExactNumbers.GravityDown;
            }
            VerticalSpeed -= Gravity * S;
            if (Player->IsWallSliding())
            {
                // Speeds are negative downward, so Max limits the fall: -400 with a slide speed of
                // 230 becomes -230.
                VerticalSpeed = FMath::Max(VerticalSpeed, -ExactNumbers.WallSlideSpeed);
            }
            VerticalSpeed = FMath::Max(VerticalSpeed, -ExactNumbers.MaxFall);
        }
    }
    // The speed this step travels with, taken before a slide that starts below changes
    // VerticalSpeed.
    StepVerticalSpeed = VerticalSpeed;

    if (bGrounded)
    {
        // Filled again on every grounded step, so it begins to run out on leaving the ground. A
        // jump has cleared bGrounded by now and does not get it back.
        CoyoteTime = ExactNumbers.CoyoteSeconds;
        bAirDashReady = true;
    }

    // A slide needs the stick pressed into the wall. bWallAhead comes from ExactTick's sweep,
    // which runs only in the air and with input.
    const bool bSlides = ExactNumbers.bWallJump && !bGrounded && !Player->IsDashing() && bSwingIdle &&
                         bCanAct && bWallAhead && bHasInput && Dot2(Direction, Normal) < -0.5;
    Player->SetWallSliding(bSlides);
    if (bSlides)
    {
        // Stays set after the slide ends, which lets a jump within the wall coyote time still push
        // off in the right direction.
        Player->WallNormal = FVector(Normal.X, Normal.Y, 0);
        bAirDashReady = true;
        WallCoyoteTime = ExactNumbers.WallCoyoteSeconds;
        VerticalSpeed = FMath::Max(VerticalSpeed, -ExactNumbers.WallSlideSpeed);
        if (!b3D && FMath::Abs(Normal.X) > 0.3)
        {
            Player->FacingSign = Normal.X > 0 ? 1.f : -1.f;
        }
    }
    return bJumped;
}
