/*
 * Builds and runs the five props that a dream level names in its object rows. A static initialiser
 * registers a factory for each, and the factory copies the row's numbers onto the actor; BeginPlay
 * then sizes the prop and starts its sprite clips, and Tick drives it from there. The boulder and
 * the shells read their size and count in BeginPlay, so the row has to be applied before that.
 * StandingPlayer, FeetOf and ReachOf give the props one shared reading of the player, and a downed
 * player sets nothing off.
 */
#include "Scenes/Dream/VordelDreamProps.h"

#include "Audio/VordelAudio.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamScene.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDreamBoulder)
IMPLEMENT_CLASS(AVordelDreamCampfire)
IMPLEMENT_CLASS(AVordelDreamFallRock)
IMPLEMENT_CLASS(AVordelDreamHealPickup)
IMPLEMENT_CLASS(AVordelDreamShells)

namespace
{
void PlayCue(const AActor* Prop, FName Cue)
{
    // Without an audio object the cue is dropped and the prop carries on silently.
    if (UVordelAudio* Audio = UVordelAudio::Get(Prop))
    {
        Audio->PlayCueAt(Prop, Cue, Prop->GetActorLocation());
    }
}

// Player 0 when it is the player character and standing.
AVordelPlayerCharacter* StandingPlayer(const UObject* Context)
{
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Context);
    return Player && !Player->IsHealthDown() ? Player : nullptr;
}

// The actor's location is its capsule's centre, so the feet lie half a height lower: a centre at Z
// 188 with a half height of 88 gives 100. Without a capsule the centre itself is returned.
double FeetOf(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    return Player->GetActorLocation().Z - (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
}

// Half the player's width, which widens the contact tests; 0 without a capsule, so the player then
// counts as a point.
double ReachOf(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0;
}

// Default subobjects can only be created while the owner is being constructed, so this helper is
// for constructors. The shells make their pieces in BeginPlay and use NewObject instead.
UVordelDreamSprite* AddSprite(AActor* Owner, USceneComponent* Root, FName Name)
{
    auto* Sprite = Owner->CreateDefaultSubobject<UVordelDreamSprite>(Name);
    Sprite->SetupAttachment(Root);
    return Sprite;
}

// The initialiser is run for its side effect, and the bool only gives it a place to run. Each name
// must match the "type" text of a level row, since AVordelDreamScene::SpawnObjects looks the
// factory up by it.
const bool bPropsRegistered = []
{
    using namespace VordelDreamActorRegistry;
    Add("boulder", MakeFactory<AVordelDreamBoulder>(
                       [](AVordelDreamBoulder& B, const FVordelDreamObjectSpec& Row)
                       {
                           // The current value goes in as the fallback, so a row without w or h
                           // keeps the default 44 x 48 pixels.
                           B.WidthPx = FVordelDreamObjectSpec::GetNumber(Row, "w", B.WidthPx);
                           B.HeightPx = FVordelDreamObjectSpec::GetNumber(Row, "h", B.HeightPx);
                       }));
    Add("campfire",
        MakeFactory<AVordelDreamCampfire>([](AVordelDreamCampfire&, const FVordelDreamObjectSpec&) {}));
    Add("fallrock", MakeFactory<AVordelDreamFallRock>(
                        [](AVordelDreamFallRock& R, const FVordelDreamObjectSpec& Row)
                        {
                            // The trigger and the ceiling are level pixels, as every other place in the level
                            // file.
                            R.TriggerX = static_cast<float>(
                                Row.FindParam("triggerX")
                                    ? AVordelDreamScene::CellToWorld(
                                          FVordelDreamObjectSpec::GetNumber(Row, "triggerX", 0.f), 0, 0)
                                          .X
                                    : Row.Location.X);
                            // Picture Y grows downward, so a ceilY of 40 puts the ceiling 160 cm
                            // below the map's top. Without ceilY the rock starts 600 cm above the
                            // row's own place.
                            R.CeilingZ = static_cast<float>(
                                Row.FindParam("ceilY")
                                    ? AVordelDreamScene::CellToWorld(
                                          0, FVordelDreamObjectSpec::GetNumber(Row, "ceilY", 0.f), 0)
                                          .Z
                                    : Row.Location.Z + 600.0);
                            R.Damage = FVordelDreamObjectSpec::GetNumber(Row, "dmg", R.Damage);
                            // Tells BeginPlay that the trigger and ceiling are settled, so it does
                            // not replace them with its own defaults.
                            R.bRowApplied = true;
                        }));
    Add("flask",
        MakeFactory<AVordelDreamHealPickup>([](AVordelDreamHealPickup&, const FVordelDreamObjectSpec&) {}));
    Add("shells", MakeFactory<AVordelDreamShells>(
                      [](AVordelDreamShells& S, const FVordelDreamObjectSpec& Row)
                      {
                          const std::string* N = Row.FindParam("n");
                          if (N && !N->empty())
                          {
                              // Between 1 and 16 shells: an n of 0 gives 1 and an n of 40 gives
                              // 16. A missing or empty n leaves the default of 3.
                              S.ShellCount = FMath::Clamp(static_cast<int32>(Str::ToDouble(*N)), 1, 16);
                          }
                      }));
    return true;
}();
} // namespace

// ---------------------------------------------------------------------------------------------------
// Boulder

AVordelDreamBoulder::AVordelDreamBoulder()
{
    PrimaryActorTick.bCanEverTick = true;
    Root = CreateDefaultSubobject<USceneComponent>("Feet");
    SetRootComponent(Root.Get());
    Block = CreateDefaultSubobject<UBoxComponent>("Block");
    Block->SetupAttachment(Root.Get());
    Block->SetCollisionProfileName("BlockAll");
    Block->SetCanEverAffectNavigation(false);
    Sprite = AddSprite(this, Root.Get(), "Sprite");
}

void AVordelDreamBoulder::BeginPlay()
{
    Super::BeginPlay();
    // The actor moves right by half its width, which turns a left edge into the centre. A pixel is
    // 4 cm, so half of 44 pixels is 2 * 44 = 88 cm.
    SetActorLocation(GetActorLocation() + FVector(2.0 * WidthPx, 0, 0));
    // Box extents are half sizes, 88 x 160 x 96 cm by default. Raising the box by its own half
    // height stands its bottom on the actor's feet.
    Block->SetBoxExtent(FVector(2.0 * WidthPx, 160, 2.0 * HeightPx));
    Block->SetRelativeLocation(FVector(0, 0, 2.0 * HeightPx));
    Sprite->SetSheet("boulder");
    Sprite->PlayClip("idle", true, -1.f);
}

// Strength alone decides: a hit of at least SuperDamage breaks the boulder for good, a weaker one
// only cracks and flashes it. CrackCount is a tally, and no number of weak hits adds up to a
// break.
void AVordelDreamBoulder::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (bBroken)
    {
        return;
    }
    if (Damage >= SuperDamage)
    {
        bBroken = true;
        // The way opens at once, while the break clip is still playing.
        Block->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Sprite->PlayClip("break", true, 0.5f);
        PlayCue(this, "Dream.Boulder.Break");
        return;
    }
    ++CrackCount;
    FlashAmount = 0.6f;
    Sprite->PlayClip("crack", true, 0.25f);
    PlayCue(this, "Dream.Crab.Clank");
}

void AVordelDreamBoulder::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // The 0.6 set by a weak hit fades at 3 per second and is gone after 0.2 s; Max stops it at 0.
    FlashAmount = FMath::Max(0.f, FlashAmount - 3.f * DeltaSeconds);
    Sprite->Flash = FlashAmount;
    // The clip's name is tested as well as its end, so only a finished crack returns to idle.
    if (!bBroken && Sprite->ClipName == FName("crack") && Sprite->bClipDone)
    {
        Sprite->PlayClip("idle", true, -1.f);
    }
    else if (bBroken && Sprite->bClipDone)
    {
        // The actor is not destroyed: it stays in the world unseen and without collision, and
        // bBroken turns later hits away.
        Sprite->Opacity = 0.f;
    }
}

// ---------------------------------------------------------------------------------------------------
// Campfire

AVordelDreamCampfire::AVordelDreamCampfire()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>("Feet");
    SetRootComponent(Root);
    Sprite = AddSprite(this, Root, "Sprite");
    Light = CreateDefaultSubobject<UPointLightComponent>("Glow");
    Light->SetupAttachment(Root);
    Light->SetRelativeLocation(FVector(0, 60, 80));
    Light->SetIntensity(30.f);
    Light->SetAttenuationRadius(900.f);
    Light->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 158, 82, 255)));
    Light->SetCastShadows(false);
}

void AVordelDreamCampfire::BeginPlay()
{
    Super::BeginPlay();
    Sprite->SetSheet("campfire");
    Sprite->PlayClip("burn", true, -1.f);
}

void AVordelDreamCampfire::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    FlickerSeconds += DeltaSeconds;
    // Two sines of unrelated speed keep the flicker from looking like a plain pulse. Together they
    // swing by at most 4.5, so the intensity stays between 21 and 30, the value the constructor
    // sets.
    Light->SetIntensity(25.5f + 3.f * std::sin(9.f * FlickerSeconds) +
                        1.5f * std::sin(23.f * FlickerSeconds));
}

// ---------------------------------------------------------------------------------------------------
// Falling rock

AVordelDreamFallRock::AVordelDreamFallRock()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>("Centre");
    SetRootComponent(Root);
    Sprite = AddSprite(this, Root, "Sprite");
}

void AVordelDreamFallRock::BeginPlay()
{
    Super::BeginPlay();
    // A rock placed without a level row works from its own place: it waits for the player to reach
    // its X and drops from 600 cm above.
    if (!bRowApplied)
    {
        TriggerX = static_cast<float>(GetActorLocation().X);
        CeilingZ = static_cast<float>(GetActorLocation().Z + 600.0);
    }
    Sprite->SetSheet("fallrock");
    Sprite->PlayClip("embedded", true, -1.f);
    Sprite->Opacity = 0.f;
}

// Restarts the state's clock along with the state. Setting State directly would let the new state
// inherit the old one's time, and Shake could then end at once.
void AVordelDreamFallRock::Enter(FName NewState)
{
    State = NewState;
    StateSeconds = 0.f;
}

// Runs one state per frame. The else-if chain means that a state entered now does its first work
// next frame. The steps change the local R and the actor moves once at the end, so
// GetActorLocation() still gives last frame's place when the floor trace needs it.
void AVordelDreamFallRock::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    StateSeconds += DeltaSeconds;
    AVordelPlayerCharacter* Player = StandingPlayer(this);
    FVector R = GetActorLocation();
    // Closes part of the gap to the player on X and Y and leaves Z alone. At rate 3 and 60 frames
    // a second that is 5% a frame. The cap at 1 keeps a long frame from overshooting: 14 * 0.1 s
    // would be 1.4 times the gap.
    auto Track = [&](float Rate)
    {
        if (Player)
        {
            const FVector P = Player->GetActorLocation();
            const double K = FMath::Min(Rate * DeltaSeconds, 1.f);
            R.X += (P.X - R.X) * K;
            R.Y += (P.Y - R.Y) * K;
        }
    };
    if (State == FName("Waiting"))
    {
        if (Player && Player->GetActorLocation().X >= TriggerX)
        {
            Enter("Shake");
            // The rock jumps to the ceiling above the player, wherever the actor was placed, and
            // becomes visible there.
            R = FVector(Player->GetActorLocation().X, Player->GetActorLocation().Y, CeilingZ);
            Sprite->Opacity = 1.f;
            Sprite->PlayClip("shake", true, -1.f);
            PlayCue(this, "Dream.Rock.Shake");
        }
    }
    else if (State == FName("Shake"))
    {
        Track(3.f);
        if (StateSeconds >= 0.32f)
        {
            Enter("Fall");
            Sprite->PlayClip("fall", false, -1.f);
        }
    }
    else if (State == FName("Fall"))
    {
        // Gains 5200 cm/s each second and tops out at 2080 cm/s, which it reaches after 0.4 s.
        FallSpeed = FMath::Min(FallSpeed + 5200.f * DeltaSeconds, 2080.f);
        R.Z -= FallSpeed * DeltaSeconds;
        bool bDone = false;
        if (Player)
        {
            Track(14.f);
            const FVector P = Player->GetActorLocation();
            const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
            const double Half = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 88.0;
            // The rock counts as 40 cm from centre to edge. With a capsule radius of 34 the player
            // is hit when closer than 74 cm on X; depth is not tested.
            if (std::abs(P.X - R.X) < ReachOf(Player) + 40 && std::abs(P.Z - R.Z) < Half + 40)
            {
                bHitPlayer = true;
                if (Player->Health)
                {
                    Player->Health->TakeDamage(Damage * DamageScale, 1.f, true);
                }
                Enter("Shatter");
                Sprite->PlayClip("shatter", true, 0.35f);
                PlayCue(this, "Dream.Rock.Hit");
                bDone = true;
            }
        }
        // After hitting the player the floor test is skipped, so one fall cannot enter Shatter
        // twice in a frame.
        if (!bDone && GetWorld())
        {
            FCollisionQueryParams Params("VordelDreamRock", false, this);
            if (Player)
            {
                Params.AddIgnoredActor(Player);
            }
            FHitResult Hit;
            // The trace runs from last frame's centre to 40 cm below the new one, so it covers the
            // whole step and a fast rock does not pass through a thin floor. The player is
            // ignored, as the test above handles them.
            if (GetWorld()->LineTraceSingleByChannel(Hit, GetActorLocation(), FVector(R.X, R.Y, R.Z - 40),
                                                     ECC_WorldStatic, Params))
            {
                // Sets the rock's lower edge on the surface it struck.
                R.Z = Hit.ImpactPoint.Z + 40;
                Enter("Shatter");
                Sprite->PlayClip("shatter", true, 0.35f);
                PlayCue(this, "Dream.Rock.Shatter");
            }
        }
    }
    else if (State == FName("Shatter") && Sprite->bClipDone)
    {
        // Done has no branch above, so the rock stays hidden where it landed.
        Enter("Done");
        Sprite->Opacity = 0.f;
    }
    SetActorLocation(R);
}

// ---------------------------------------------------------------------------------------------------
// Heal flask

AVordelDreamHealPickup::AVordelDreamHealPickup()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>("Feet");
    SetRootComponent(Root);
    Flask = AddSprite(this, Root, "Flask");
    Shine = AddSprite(this, Root, "Shine");
    Shine->TowardCamera = 3.f;
}

void AVordelDreamHealPickup::BeginPlay()
{
    Super::BeginPlay();
    Flask->SetSheet("flask");
    Flask->PlayClip("idle", true, -1.f);
    Shine->SetSheet("flask");
    Shine->PlayClip("glint", true, -1.f);
    Shine->Opacity = 0.f;
    Shine->OffsetPixels = {0, -24};
}

void AVordelDreamHealPickup::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bTaken)
    {
        TakenSeconds += DeltaSeconds;
        // The flask fades out over 0.2 s, while the last glint plays to its end before it is
        // hidden.
        Flask->Opacity = FMath::Max(0.f, 1.f - 5.f * TakenSeconds);
        if (Shine->bClipDone)
        {
            Shine->Opacity = 0.f;
        }
        return;
    }
    // The first glint comes after 1 s and the later ones every GlintEverySeconds. In between, the
    // shine is hidden once its clip is over.
    GlintCountdown -= DeltaSeconds;
    if (GlintCountdown > 0.f)
    {
        if (Shine->bClipDone)
        {
            Shine->Opacity = 0.f;
        }
    }
    else
    {
        GlintCountdown = GlintEverySeconds;
        Shine->Opacity = 1.f;
        Shine->PlayClip("glint", true, -1.f);
    }
    AVordelPlayerCharacter* Player = StandingPlayer(this);
    if (!Player || !Player->Health)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const FVector At = GetActorLocation();
    // Height is measured from the feet, because the flask's own location is at floor level.
    const bool bInReach = std::abs(P.X - At.X) < ReachCm && std::abs(P.Y - At.Y) < ReachCm &&
                          std::abs(FeetOf(Player) - At.Z) < 64.0;
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    const bool bCarried = Flow && Flow->HasCarriedHealth();
    // The flask stays for later when carried health is present or the player is already full. The
    // 0.01 margin keeps a rounding remainder from using it up.
    if (bInReach && !bCarried && Player->Health->SecureHP < Player->Health->MaxHP - 0.01f)
    {
        bTaken = true;
        Player->Health->Refill();
        Shine->Opacity = 1.f;
        Shine->PlayClip("glint", true, -1.f);
        PlayCue(this, "Dream.Heal.Pickup");
    }
}

// ---------------------------------------------------------------------------------------------------
// Shells

AVordelDreamShells::AVordelDreamShells()
{
    PrimaryActorTick.bCanEverTick = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Floor"));
}

void AVordelDreamShells::BeginPlay()
{
    Super::BeginPlay();
    for (int32 I = 0; I < ShellCount; ++I)
    {
        auto* Piece = NewObject<UVordelDreamSprite>(this, nullptr, FName(Str::Printf("Shells%d", I)));
        Piece->SetupAttachment(GetRootComponent());
        Piece->RegisterComponent();
        AddInstanceComponent(Piece);
        Piece->SetSheet("shells");
        Piece->PlayClip("idle", true, -1.f);
        // Each shell takes 192 cm and is centred in its stretch: shell 0 at 96, shell 1 at 288.
        Piece->WorldOffset = FVector(192.0 * I + 96, 0, -4);
        Pieces.emplace_back(Piece);
        Crushed.push_back(false);
    }
}

int32 AVordelDreamShells::CountCrushed() const
{
    return static_cast<int32>(std::count(Crushed.begin(), Crushed.end(), true));
}

void AVordelDreamShells::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        UVordelDreamSprite* Piece = Pieces[I].Get();
        // The crunch clip gives way to the lasting crushed one; the name test keeps this from
        // restarting every frame.
        if (Crushed[I] && Piece && Piece->ClipName == FName("crunch") && Piece->bClipDone)
        {
            Piece->PlayClip("crushed", true, -1.f);
        }
    }
    AVordelPlayerCharacter* Player = StandingPlayer(this);
    if (!Player)
    {
        return;
    }
    const FVector At = GetActorLocation();
    const FVector P = Player->GetActorLocation();
    const double Feet = FeetOf(Player);
    // Only feet from 16 cm below to 32 cm above the strip tread on it, so a player jumping higher
    // passes over.
    if (Feet < At.Z - 16 || Feet > At.Z + 32 || std::abs(P.Y - At.Y) > DepthHalfCm)
    {
        return;
    }
    const double R = ReachOf(Player);
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        // Each shell's contact span is 8 cm shorter than its stretch at both ends: with the strip
        // at X 0, shell 1 covers 200 to 376. The player's edges are drawn in by 4 cm, so a radius
        // of 30 touches it from X 174 to 402.
        const double Left = At.X + 192.0 * static_cast<double>(I) + 8;
        const double Right = Left + 176;
        if (Crushed[I] || P.X + R - 4 < Left || P.X - R + 4 > Right)
        {
            continue;
        }
        if (bDamageArmed && Player->Combat)
        {
            FAttackTiming Attack;
            Attack.AttackID = Attack.AttackName = "Dream.shells";
            Attack.Parryable = false;
            Attack.BaseDamageHP = Damage * DamageScale;
            const float Before = Player->Combat->GetLastOutcomeTime();
            Player->Combat->ReceiveAttack(Attack, this, Damage * DamageScale);
            const EDefenseOutcome Outcome = Player->Combat->GetLastOutcome();
            // ReceiveAttack's effect is read back from the combat component. An unchanged time
            // means that no new outcome was recorded. Unless the attack was guarded or hit, the
            // shell stays whole and armed and is tried again next tick.
            if (Player->Combat->GetLastOutcomeTime() == Before ||
                (Outcome != EDefenseOutcome::Guarded && Outcome != EDefenseOutcome::Hit))
            {
                continue;
            }
            // One guarded or landed attack disarms the whole strip, so the remaining shells crunch
            // without hurting, even those touched in this same tick.
            bDamageArmed = false;
        }
        Crushed[I] = true;
        if (UVordelDreamSprite* Piece = Pieces[I].Get())
        {
            Piece->PlayClip("crunch", true, 0.25f);
        }
        PlayCue(this, "Dream.Shells.Crunch");
    }
}
