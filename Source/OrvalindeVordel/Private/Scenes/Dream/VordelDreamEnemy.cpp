/*
 * Runs the dream's crabs: walking, noticing the player, winding up, striking, and being hit,
 * stunned or beaten. Each kind registers a factory under a short name, and its row must be applied
 * before BeginPlay, which picks the sheet and fills the health from what the row set. While a crab
 * lives, the base Tick settles the shared timers, then hands over to the kind's TickBehaviour,
 * which chooses a speed from the current state, moves with MoveSweep and tests for contact last.
 * Sword hits and the outcomes of strikes come in through ReceiveSwordHit and OnAttackOutcome and
 * change the same state, speed and health. Lengths ending in Px are level pixels of 4 cm.
 */
#include "Scenes/Dream/VordelDreamEnemy.h"

#include "Audio/VordelAudio.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDreamEnemy)
IMPLEMENT_CLASS(AVordelDreamCrab)
IMPLEMENT_CLASS(AVordelDreamSpikedCrab)
IMPLEMENT_CLASS(AVordelDreamChargerCrab)

namespace
{
// One template serves each kind because the factory passes the row to the new actor's own
// ApplyRow; a kind without its own version falls back to the base one.
template <class T> void RegisterEnemy(const char* Name)
{
    VordelDreamActorRegistry::Add(
        Name, VordelDreamActorRegistry::MakeFactory<T>([](T& Actor, const FVordelDreamObjectSpec& Row)
                                                       { Actor.ApplyRow(Row); }));
}

// Exists for its side effect: initialising this constant runs the registrations during static
// initialisation, so nothing has to call them by hand.
const bool bEnemiesRegistered = []
{
    RegisterEnemy<AVordelDreamChargerCrab>("charger");
    RegisterEnemy<AVordelDreamCrab>("crab");
    RegisterEnemy<AVordelDreamSpikedCrab>("spiked");
    return true;
}();

// Zero counts as positive, so the result can be used as a facing or a walking direction without
// ever being 0.
float Sign(double V)
{
    return V < 0 ? -1.f : 1.f;
}

// Whole hit points from a row: at least one character, cut to a whole number, at least 1.
int32 ReadHealth(const FVordelDreamObjectSpec& Row, int32 Default)
{
    const std::string* Text = Row.FindParam("hp");
    // "2.9" gives 2 and "0" gives 1; a missing or empty "hp" gives Default.
    return Text && !Text->empty() ? FMath::Max(1, static_cast<int32>(Str::ToDouble(*Text))) : Default;
}
} // namespace

// The body box answers queries but blocks nothing and raises no overlap events, so the player can
// pass through a crab. Contact and strikes are worked out by arithmetic in OverlapsPlayer instead.
AVordelDreamEnemy::AVordelDreamEnemy()
{
    PrimaryActorTick.bCanEverTick = true;
    Root = CreateDefaultSubobject<USceneComponent>("Feet");
    SetRootComponent(Root.Get());
    Body = CreateDefaultSubobject<UBoxComponent>("Body");
    Body->SetupAttachment(Root.Get());
    Body->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Body->SetCollisionObjectType(ECC_WorldDynamic);
    Body->SetCollisionResponseToAllChannels(ECR_Overlap);
    Body->SetGenerateOverlapEvents(false);
    Body->SetCanEverAffectNavigation(false);
    Sprite = CreateDefaultSubobject<UVordelDreamSprite>("Sprite");
    Sprite->SetupAttachment(Root.Get());
    Glint = CreateDefaultSubobject<UVordelDreamSprite>("Glint");
    Glint->SetupAttachment(Root.Get());
    Glint->TowardCamera = 4.f;
    Shadow = CreateDefaultSubobject<UStaticMeshComponent>("Shadow");
    Shadow->SetupAttachment(Root.Get());
    // Shared by all enemies: the first one built loads the plane and the later ones reuse it.
    static TObjectPtr<UStaticMesh> Plane;
    if (!Plane)
    {
        Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    }
    Shadow->SetStaticMesh(Plane.Get());
    Shadow->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Shadow->SetCastShadow(false);
    Shadow->SetCanEverAffectNavigation(false);
    Shadow->SetVisibility(false);
}

// Row limits are level pixels, turned into world centimetres from the scene's origin: a minX of
// 100 becomes OriginX + 400. A missing or empty limit leaves the member's default in place.
void AVordelDreamEnemy::ApplyRow(const FVordelDreamObjectSpec& Row)
{
    Id = FVordelDreamObjectSpec::GetParam(Row, "id", "");
    const double OriginX = AVordelDreamScene::GetOrigin().X;
    if (const std::string* Min = Row.FindParam("minX"); Min && !Min->empty())
    {
        MinX = static_cast<float>(OriginX + 4.0 * Str::ToDouble(*Min));
    }
    if (const std::string* Max = Row.FindParam("maxX"); Max && !Max->empty())
    {
        MaxX = static_cast<float>(OriginX + 4.0 * Str::ToDouble(*Max));
    }
}

// Sizes the body from the drawing at 4 cm a pixel. A 24 by 14 sprite with no extra height gets a
// box half 48 cm wide and 28 cm high, raised by 28 so that it stands on the actor's origin, the
// feet. DepthHalfCm must hold its final value before this runs.
void AVordelDreamEnemy::SetupSprite(FName Sheet, float InWidthPx, float InHeightPx, float ExtraHeightCm)
{
    WidthPx = InWidthPx;
    HeightPx = InHeightPx;
    SheetName = Sheet;
    Sprite->SetSheet(Sheet);
    Glint->SetSheet("glint");
    Glint->Opacity = 0.f;
    const double HalfHeight = (4.0 * HeightPx + ExtraHeightCm) / 2.0;
    Body->SetBoxExtent(FVector(2.0 * WidthPx, DepthHalfCm, HalfHeight));
    Body->SetRelativeLocation(FVector(0, 0, HalfHeight));
    // The small lift keeps the shadow plane from sharing the floor's depth and flickering against
    // it.
    Shadow->SetRelativeLocation(FVector(0, 0, 0.6));
    Shadow->SetRelativeScale3D(FVector(0.072 * WidthPx, 0.03 * DepthHalfCm, 1));
    ShadowMaterial = VordelPropKit::MakeVfxMaterial(this, FLinearColor(0, 0, 0, 1), 1.f, 0.f, false);
    if (ShadowMaterial)
    {
        Shadow->SetMaterial(0, ShadowMaterial.Get());
    }
}

// The kinds call this after SetupSprite and after setting Facing, since the sprite's facing is
// copied here. Home is the spot that ResetToIdle and a fall out of the level return to.
void AVordelDreamEnemy::BeginPlay()
{
    Super::BeginPlay();
    Home = GetActorLocation();
    Health = MaxHealth;
    State = GetIdleBehaviourName();
    StateTime = 0.f;
    Sprite->Facing = Facing;
}

// StateTime counts from the latest entry, so entering the same state again restarts its timing.
void AVordelDreamEnemy::EnterState(FName NewState)
{
    State = NewState;
    StateTime = 0.f;
}

// Base is the share of speed kept per sixtieth of a second, so the slide looks alike at any frame
// rate. With 0.9, one tick of 1/30 s gives 0.9 squared, 0.81, the same as two ticks of 1/60 s.
void AVordelDreamEnemy::SetVelocityDecay(float Base, float DeltaSeconds)
{
    VelocityX *= std::pow(Base, 60.f * DeltaSeconds);
}

void AVordelDreamEnemy::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bDead)
    {
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    const bool bDown = Player && Player->IsHealthDown();
    // True on the single tick where the player is back up after being down; the crab then starts
    // over from Home.
    if (bPlayerWasDown && !bDown)
    {
        ResetToIdle();
    }
    bPlayerWasDown = bDown;
    GlintFlash = 0.f;
    StateTime += DeltaSeconds;
    // A full flash of 1 fades out in a quarter of a second.
    HitFlash = FMath::Max(HitFlash - 4.f * DeltaSeconds, 0.f);
    // A dying crab skips its behaviour, so it can neither strike nor touch, but it still slides
    // and falls.
    if (bDying)
    {
        SetVelocityDecay(0.85f, DeltaSeconds);
        MoveSweep(DeltaSeconds);
        // 2.857143 is 1 / 0.35, so the sprite stays solid until 0.35 s are left and then fades:
        // with 0.175 s left the opacity is 0.5.
        Sprite->Opacity = FMath::Clamp((DeathHoldSeconds - StateTime) * 2.857143f, 0.f, 1.f);
        if (StateTime > DeathHoldSeconds)
        {
            bDead = true;
            EnterState("Dead");
            Sprite->Opacity = 0.f;
            // The actor is hidden, not destroyed, so FindByKind can still return a beaten crab.
            SetActorHiddenInGame(true);
            SetActorEnableCollision(false);
        }
        return;
    }
    // A downed player is passed as null, which makes the behaviours act as if nobody were there.
    TickBehaviour(DeltaSeconds, bDown ? nullptr : Player);
    Sprite->Facing = Facing;
    Sprite->OffsetPixels.Y = -LiftPx;
    // Has to follow TickBehaviour, which overwrites the sprite's flash; the glint can then raise
    // that value but not lower it.
    Sprite->Flash = FMath::Max(GlintFlash, Sprite->Flash);
    Body->SetRelativeLocation(FVector(0, 0, Body->GetUnscaledBoxExtent().Z));
    // The shadow fades as the flat view's alpha nears 1 and along with the sprite, and it is
    // hidden while the crab is off the ground.
    const float Strength = (1.f - AVordelPlayerCharacter::GetFlatViewAlpha(this)) * 0.45f * Sprite->Opacity;
    const bool bShadow = ShadowMaterial && Strength > 0.01f && bGrounded;
    Shadow->SetVisibility(bShadow);
    if (ShadowMaterial)
    {
        ShadowMaterial->SetScalarParameterValue("Opacity", Strength);
    }
}

// Moves along X first, then settles the height at the new X, using two line traces instead of a
// swept box. The blocked flags describe this call alone, and a behaviour that reads them before
// moving sees those of the tick before. With no sideways speed no wall is tested and both stay
// false.
void AVordelDreamEnemy::MoveSweep(float DeltaSeconds)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FCollisionQueryParams Params("VordelDreamEnemyMove", false, this);
    // Without this the player could count as a wall or as the floor under the crab.
    if (APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0))
    {
        Params.AddIgnoredActor(Pawn);
    }
    bBlockedLeft = bBlockedRight = false;
    // Gravity is 3600 cm/s², with the fall capped at 2400 cm/s.
    VelocityZ = FMath::Max(VelocityZ - 3600.f * DeltaSeconds, -2400.f);
    FVector At = GetActorLocation();
    double Dx = VelocityX * DeltaSeconds;
    if (std::abs(Dx) > 0.0001)
    {
        const double Dir = Dx < 0 ? -1.0 : 1.0;
        const FVector Start(At.X, At.Y, At.Z + 2.0 * HeightPx);
        // The trace starts at the body's centre line, so it must reach half the width beyond the
        // step for the crab's edge to stop at the wall.
        const FVector End = Start + FVector(Dir * (2.0 * WidthPx + std::abs(Dx)), 0, 0);
        FHitResult Hit;
        if (World->LineTraceSingleByChannel(Hit, Start, End, ECC_WorldStatic, Params))
        {
            (Dir < 0 ? bBlockedLeft : bBlockedRight) = true;
            // For a 24 pixel crab the half width is 48 cm, so a wall hit at 50 cm still allows a
            // step of 2 cm. The maximum keeps a crab already too close from being pushed
            // backwards.
            Dx = Dir * FMath::Max(static_cast<double>(Hit.Distance) - 2.0 * WidthPx, 0.0);
        }
        At.X += Dx;
    }
    const double Dz = VelocityZ * DeltaSeconds;
    bool bOnGround = false;
    if (VelocityZ > 0)
    {
        At.Z += Dz;
    }
    else
    {
        FHitResult Hit;
        // Starting 32 cm above the feet lets the crab climb small steps; ending 8 cm below the
        // fall distance keeps it on the ground over small drops.
        if (World->LineTraceSingleByChannel(Hit, FVector(At.X, At.Y, At.Z + 32),
                                            FVector(At.X, At.Y, At.Z + FMath::Min(Dz, 0.0) - 8),
                                            ECC_WorldStatic, Params))
        {
            At.Z = Hit.ImpactPoint.Z;
            VelocityZ = 0.f;
            bOnGround = true;
        }
        else
        {
            At.Z += Dz;
        }
    }
    bGrounded = bOnGround;
    // A crab that has fallen more than 50 m below its start is put back there at rest.
    if (At.Z < Home.Z - 5000.0)
    {
        At = Home;
        VelocityX = VelocityZ = 0.f;
    }
    SetActorLocation(At);
}

// X0 and X1 run along the facing, so positive X is in front of the crab whichever way it looks; Z0
// and Z1 are measured up from its feet. The capsule is treated as an upright box, and the depth
// test adds its radius to DepthHalfCm.
bool AVordelDreamEnemy::OverlapsPlayer(const AVordelPlayerCharacter* Player, double X0, double X1, double Z0,
                                       double Z1) const
{
    const UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return false;
    }
    const double R = Capsule->GetScaledCapsuleRadius();
    const double H = Capsule->GetScaledCapsuleHalfHeight();
    const FVector P = Player->GetActorLocation();
    const FVector E = GetActorLocation();
    const double Px = (P.X - E.X) * Facing;
    const double Pz = P.Z - E.Z;
    return X0 < Px + R && X1 > Px - R && Z0 < Pz + H && Z1 > Pz - H && std::abs(P.Y - E.Y) < R + DepthHalfCm;
}

// Asks the sprite first and then searches the sheet for a box of that name, taking one that
// belongs to no clip or to the current clip.
bool AVordelDreamEnemy::FindSpriteBox(FName Box, FVordelDreamPixelRect& Out) const
{
    if (Sprite->FindRect(Box, Out))
    {
        return true;
    }
    const FVordelDreamSheet* Sheet = Sprite->GetSheet();
    if (!Sheet)
    {
        return false;
    }
    for (const FVordelDreamRect& R : Sheet->Rects)
    {
        if (FName(R.Name) == Box && R.Rect.size() == 4 &&
            (R.Clip.empty() || FName(R.Clip) == Sprite->ClipName))
        {
            // The sheet stores left, top, width and height, while callers expect edges: 10, 4, 6,
            // 8 becomes left 10, top 4, right 16, bottom 12.
            Out = {R.Rect[0], R.Rect[1], R.Rect[0] + R.Rect[2], R.Rect[1] + R.Rect[3]};
            return true;
        }
    }
    return false;
}

// Turns sheet pixels into centimetres around the pivot and flips Y, since sheet rows count
// downwards. With the pivot at row 14, a box from row 4 to 12 and a margin of 2, the heights run
// from 4 * (14 - 12 - 2) = 0 to 4 * (14 - 4 + 2) = 48 cm.
bool AVordelDreamEnemy::BoxOverlapsPlayer(const AVordelPlayerCharacter* Player, FName Box,
                                          float MarginPx) const
{
    FVordelDreamPixelRect R;
    if (!Player || !FindSpriteBox(Box, R))
    {
        return false;
    }
    const FVordelDreamSheet* Sheet = Sprite->GetSheet();
    const double Px = Sheet ? Sheet->PivotX : 0.0;
    const double Py = Sheet ? Sheet->PivotY : 0.0;
    return OverlapsPlayer(Player, 4.0 * (R.Left - Px - MarginPx), 4.0 * (R.Right - Px + MarginPx),
                          4.0 * (Py - R.Bottom - MarginPx), 4.0 * (Py - R.Top + MarginPx));
}

// Must be called once a tick, because it also counts down the cooldown. Lasting contact hurts
// again every ContactRepeatSeconds, while any break in contact clears the cooldown so that the
// next touch hurts at once.
void AVordelDreamEnemy::TouchPlayer(AVordelPlayerCharacter* Player, float Damage, bool bEnabled)
{
    const UWorld* World = GetWorld();
    ContactCooldown -= World ? World->GetDeltaSeconds() : 0.f;
    if (!Player || !bEnabled || IsDown())
    {
        ContactCooldown = 0.f;
        return;
    }
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    // A player rising near the top of the crab is spared, so a bounce off its back doesn't hurt.
    // For a height of 14 pixels this starts 24 cm above the crab's feet.
    if (Movement && Movement->Velocity.Z > 0 &&
        GetFeetHeight(Player) - GetActorLocation().Z > 4.0 * (HeightPx - 8))
    {
        ContactCooldown = 0.f;
        return;
    }
    // The touching area is a little smaller than the drawing: a 24 by 14 crab reaches 40 cm to
    // each side and 48 cm up.
    const double Reach = 2.0 * WidthPx - 8;
    if (!OverlapsPlayer(Player, -Reach, Reach, 0, 4.0 * (HeightPx - 2)))
    {
        ContactCooldown = 0.f;
        return;
    }
    if (ContactCooldown > 0.f)
    {
        return;
    }
    ++Contacts;
    ContactCooldown = ContactRepeatSeconds;
    FAttackTiming Attack;
    Attack.AttackID = Attack.AttackName = Str::Printf("Dream.%s.Contact", *SheetName);
    Attack.BaseDamageHP = Damage * DamageScale;
    Attack.GhostFraction = GhostFraction;
    Attack.Parryable = false;
    // The serial -1 marks plain contact, which OnAttackOutcome ignores, so guarding a touch can't
    // stun the crab.
    Attack.SourceSerial = -1;
    if (Player->Combat)
    {
        Player->Combat->ReceiveAttack(Attack, this, Damage * DamageScale);
    }
}

// Lands at most once per attack. Behaviours call it on each tick that the boxes meet, and
// bStrikeLanded stays set until the next attack clears it. The serial sent along lets
// OnAttackOutcome match the answer to this attack.
void AVordelDreamEnemy::Strike(AVordelPlayerCharacter* Player, float Damage, bool bParryable,
                               const std::string& Suffix)
{
    if (!Player || bStrikeLanded)
    {
        return;
    }
    ++StrikesLanded;
    bStrikeLanded = true;
    FAttackTiming Attack;
    Attack.AttackID = Attack.AttackName = Str::Printf("Dream.%s.%s", *SheetName, Suffix.c_str());
    Attack.BaseDamageHP = Damage * DamageScale;
    Attack.GhostFraction = GhostFraction;
    Attack.Parryable = bParryable;
    Attack.SourceSerial = AttackSerial;
    if (Player->Combat)
    {
        Player->Combat->ReceiveAttack(Attack, this, Damage * DamageScale);
    }
}

float AVordelDreamEnemy::GetFeetHeight(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    return Player ? static_cast<float>(Player->GetActorLocation().Z -
                                       (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f))
                  : 0.f;
}

// Keeps the old facing when the player is out of range, more than 360 cm above or below the body's
// middle, or within 1 cm sideways, where the sign would flip back and forth.
void AVordelDreamEnemy::UpdateFacing(const AVordelPlayerCharacter* Player, float RangePx)
{
    if (!Player)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const FVector E = GetActorLocation();
    const double Dx = P.X - E.X;
    if (std::abs(Dx) < 4.0 * RangePx && std::abs(P.Z - E.Z - 2.0 * HeightPx) < 360.0 && std::abs(Dx) > 1.0)
    {
        Facing = Sign(Dx);
    }
}

// The player must be off the ground, with the feet at most 12 cm below HeightCm. For a 14 pixel
// crab, whose top is at 56 cm, that means 44 cm or higher.
bool AVordelDreamEnemy::IsStrikeFromAbove(const AVordelPlayerCharacter* Player, float HeightCm) const
{
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    return Movement && !Movement->IsMovingOnGround() &&
           GetFeetHeight(Player) >= GetActorLocation().Z + HeightCm - 12.0;
}

// The left limit is widened by 96 cm and the right one is not. The feet must be within 96 cm of
// the crab's own height, so a player on another floor doesn't set it off.
bool AVordelDreamEnemy::IsPlayerInZone(const AVordelPlayerCharacter* Player) const
{
    if (!Player)
    {
        return false;
    }
    const double X = Player->GetActorLocation().X;
    return MinX - 96.0 < X && X < MaxX && std::abs(GetFeetHeight(Player) - GetActorLocation().Z) < 96.0;
}

// Prefers the drawn "cap" box, taken 3 pixels (12 cm) above its upper edge, and falls back to the
// full sprite height.
float AVordelDreamEnemy::GetTopHeight() const
{
    FVordelDreamPixelRect Cap;
    const FVordelDreamSheet* Sheet = Sprite->GetSheet();
    if (Sheet && FindSpriteBox("cap", Cap))
    {
        return static_cast<float>(GetActorLocation().Z + 4.0 * (Sheet->PivotY - Cap.Top + 3));
    }
    return static_cast<float>(GetActorLocation().Z + 4.0 * HeightPx);
}

void AVordelDreamEnemy::BouncePlayer(AVordelPlayerCharacter* Player)
{
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    if (Movement)
    {
        // The flags keep the player's sideways speed and replace the vertical one, so a fast fall
        // doesn't weaken the bounce.
        Player->LaunchCharacter(FVector(0, 0, 1.1 * Movement->JumpZVelocity), false, true);
    }
}

// Hands the crab over to the dying branch of Tick. EnterState matters here because the fade is
// timed from StateTime, and the push is slowed by that branch.
void AVordelDreamEnemy::Defeat(float PushDirection)
{
    bDying = true;
    EnterState("Dying");
    VelocityX = 160.f * PushDirection;
    Sprite->PlayClip(Sprite->HasClip("defeat") ? FName("defeat") : FName("hurt"), true, -1.f);
    ClearGlint();
    PlayCueHere("Dream.Crab.Defeat");
}

void AVordelDreamEnemy::ClearGlint()
{
    GlintFlash = 0.f;
    LiftPx = 0;
    Glint->Opacity = 0.f;
}

// Shows the warning in the last 0.3 s of a windup, and clears it before that or when the sheet has
// no glint point.
void AVordelDreamEnemy::UpdateWindupGlint(float Time, float WindupSeconds)
{
    FVordelPixelPoint Point;
    // Seconds since the glint began. The flash starts at 0.45 and is gone after about 0.11 s,
    // while the glint is drawn full between 0.06 and 0.2 s and small otherwise.
    const float A = Time - (WindupSeconds - 0.3f);
    const FVordelDreamSheet* Sheet = Sprite->GetSheet();
    if (A < 0.f || !Sheet || !UVordelDreamSprite::FindGlint(SheetName, Point))
    {
        ClearGlint();
        return;
    }
    LiftPx = 1;
    GlintFlash = FMath::Max(0.45f - 4.f * A, 0.f);
    Glint->PlayClip(A > 0.06f && A < 0.2f ? FName("full") : FName("small"), false, -1.f);
    Glint->Facing = Facing;
    Glint->Opacity = 1.f;
    // Subtracts the same one-pixel shift that Tick gives the sprite, so the glint stays on its
    // point.
    Glint->OffsetPixels = {Point.X - Sheet->PivotX, Sheet->PivotY - LiftPx - Point.Y};
}

void AVordelDreamEnemy::PlayCueHere(FName Cue) const
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, Cue, GetActorLocation());
    }
}

// Accepts hits from the player alone. The damage has to be stored before ReactToSwordHit, as the
// crab reads it there to tell light hits from heavy ones.
void AVordelDreamEnemy::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (!Cast<AVordelPlayerCharacter>(Hitter) || bDead)
    {
        LastHit = EVordelDreamHit::Ignored;
        return;
    }
    LastSwordDamage = Damage;
    LastHit = ReactToSwordHit(Hitter);
    if (LastHit == EVordelDreamHit::Clank)
    {
        PlayCueHere("Dream.Crab.Clank");
    }
    else if (LastHit == EVordelDreamHit::Hit)
    {
        PlayCueHere("Dream.Crab.Hit");
    }
}

// The outcome is recorded for any strike, but a reaction follows only if it answers the latest
// attack, so a late answer to an older one can't stun the crab.
void AVordelDreamEnemy::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    if (Attack.SourceSerial == -1)
    {
        return;
    }
    LastOutcome = Outcome;
    if (Attack.SourceSerial == AttackSerial && !IsDown())
    {
        ReactToDefense(Outcome, Attack);
    }
}

void AVordelDreamEnemy::ResetToIdle()
{
    if (IsDown())
    {
        return;
    }
    SetActorLocation(Home);
    Health = MaxHealth;
    VelocityX = VelocityZ = 0.f;
    HitFlash = 0.f;
    // Marks the interrupted attack as spent, so it can't land after the reset.
    bStrikeLanded = true;
    EnterState(GetIdleBehaviourName());
    ClearGlint();
    Sprite->PlayClip("idle", true, -1.f);
}

// Turns at a range limit or at a wall met on the last move. Left wins when both ends are passed:
// with a half width of 48, limits 0 and 80 and X at 40, both edges stick out and the direction
// stays -1. A direction of 0 stays 0 until a wall is met on the right.
void AVordelDreamEnemy::TurnAtEnds()
{
    const double X = GetActorLocation().X;
    const double W = 2.0 * WidthPx;
    if (PatrolDir < 0)
    {
        if (X - W < MinX || bBlockedLeft)
        {
            PatrolDir = 1.f;
            if (X + W > MaxX || bBlockedRight)
            {
                PatrolDir = -1.f;
            }
        }
    }
    else if (PatrolDir > 0)
    {
        if (X + W > MaxX || bBlockedRight)
        {
            PatrolDir = -1.f;
        }
    }
    else if (bBlockedRight)
    {
        PatrolDir = -1.f;
    }
}

// Compares the row's id, ignoring case, and returns the first match, so crabs that share an id
// can't be told apart.
AVordelDreamEnemy* AVordelDreamEnemy::FindByKind(const UObject* WorldContext, const std::string& Text)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    for (TActorIterator<AVordelDreamEnemy> It(World); It; ++It)
    {
        if (Str::EqualsIgnoreCase(It->Id, Text))
        {
            return *It;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Crab

AVordelDreamCrab::AVordelDreamCrab()
{
    MaxHealth = 3;
}

// Either a "guard" param of true, 1 or yes or the guard sheet itself makes this a guarded crab.
void AVordelDreamCrab::ApplyRow(const FVordelDreamObjectSpec& Row)
{
    Super::ApplyRow(Row);
    const std::string Guard = FVordelDreamObjectSpec::GetParam(Row, "guard", "");
    bGuard = Str::EqualsIgnoreCase(Guard, "true") || Guard == "1" || Str::EqualsIgnoreCase(Guard, "yes") ||
             Str::EqualsIgnoreCase(FVordelDreamObjectSpec::GetParam(Row, "sheet", ""), "crab_guard");
    MaxHealth = ReadHealth(Row, 3);
}

void AVordelDreamCrab::BeginPlay()
{
    // Depends on bGuard, so a row applied after this point would change the rules but not the
    // drawing.
    SetupSprite(bGuard ? "crab_guard" : "crab", 24.f, 14.f, 0.f);
    PatrolDir = -1.f;
    Facing = -1.f;
    Super::BeginPlay();
    Sprite->PlayClip("idle", true, -1.f);
}

void AVordelDreamCrab::StartWindup()
{
    EnterState("Windup");
    Sprite->PlayClip(ClawClip(), true, -1.f);
    // The claw clip follows the state's progress: phase 0 is the windup, 1 the strike and 2 the
    // recovery.
    Sprite->SetPhaseProgress(0, 0.f);
    PlayCueHere("Dream.Crab.Windup");
}

// The usual path is Patrol, Alert, Approach, Windup, Strike, Recover, Cool and back to Approach;
// Hurt and Stun also end in Approach, which drops to Patrol once the player is gone. The separate
// tests for Windup and Strike let a crab pass from Approach to Windup, or from Windup to Strike,
// and act on it in the same tick.
void AVordelDreamCrab::TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    GuardFlash = FMath::Max(GuardFlash - 3.f * DeltaSeconds, 0.f);
    const FVector E = GetActorLocation();
    // The huge distance stands for no player, so the crab notices nothing and gives up its
    // approach.
    double Dx = 0.0, D = 1000000.0;
    bool bNear = false;
    if (Player)
    {
        const FVector P = Player->GetActorLocation();
        Dx = P.X - E.X;
        D = std::abs(Dx);
        bNear = D < 4.0 * NoticePx && std::abs(P.Z - E.Z - 2.0 * HeightPx) < 224.0;
    }
    const double W = 2.0 * WidthPx;
    int32 Phase = -1;
    float Progress = 0.f;
    if (InState("Patrol"))
    {
        UpdateFacing(Player, FaceRangePx);
        VelocityX = 4.f * WalkPx * PatrolDir;
        Sprite->PlayClip("scuttle", false, -1.f);
        TurnAtEnds();
        if (bNear)
        {
            EnterState("Approach");
            // The alert pose is played on the first sighting; once bAlerted is set, later ones go
            // straight to Approach.
            if (!bAlerted)
            {
                bAlerted = true;
                EnterState("Alert");
                Sprite->PlayClip("alert", true, -1.f);
                PlayCueHere("Dream.Crab.Alert");
            }
        }
    }
    else if (InState("Alert"))
    {
        VelocityX = 0.f;
        UpdateFacing(Player, FaceRangePx);
        if (Sprite->bClipDone || StateTime > 0.4f)
        {
            EnterState("Approach");
        }
    }
    else if (InState("Approach"))
    {
        if (Player && D > 1.0)
        {
            Facing = Sign(Dx);
        }
        if (!bNear)
        {
            EnterState("Patrol");
        }
        else if (D > 4.0 * ReachPx)
        {
            const float V = 4.f * ChasePx * Facing;
            const double Next = E.X + V * DeltaSeconds;
            // The chase may take the crab's edge 32 cm past its limits. With MinX at 0 and a half
            // width of 48, it stops before X falls below 16 and waits there while the player stays
            // near.
            if (Next - W < MinX - 32.0 || Next + W > MaxX + 32.0)
            {
                VelocityX = 0.f;
                Sprite->PlayClip(IdleClip(), false, -1.f);
            }
            else
            {
                VelocityX = V;
                Sprite->PlayClip(V != 0.f ? FName("scuttle") : IdleClip(), false, -1.f);
            }
            // If the player gets away, the patrol goes on in the direction of the chase.
            PatrolDir = Facing;
        }
        else
        {
            VelocityX = 0.f;
            StartWindup();
            Phase = 0;
        }
    }
    // Facing isn't updated in Windup or Strike, so a player who gets behind the crab in time is
    // out of the claw's way.
    if (InState("Windup"))
    {
        VelocityX = 0.f;
        if (StateTime >= WindupSeconds)
        {
            EnterState("Strike");
            // A new serial and a cleared flag must come before the first Strike call, or the new
            // attack would count as already landed.
            ++AttackSerial;
            bStrikeLanded = false;
            PlayCueHere(bGuard ? "Dream.Crab.Swipe" : "Dream.Crab.Pinch");
            Phase = 1;
        }
        else
        {
            Phase = 0;
            Progress = StateTime / WindupSeconds;
        }
    }
    if (InState("Strike"))
    {
        // A pinch that has landed holds where it bit, so the lunge never carries the crab through
        // the player it struck.
        VelocityX = bStrikeLanded ? 0.f : 4.f * LungePx * Facing;
        if (Player && BoxOverlapsPlayer(Player, "attack", 2.f))
        {
            Strike(Player, StrikeDamage, true, bGuard ? "Swipe" : "Pinch");
        }
        Phase = 1;
        Progress = StateTime / StrikeSeconds;
        // Checked after the hit test, so the last tick of the strike can still land.
        if (StateTime >= StrikeSeconds)
        {
            EnterState("Recover");
            Phase = 2;
            Progress = 0.f;
        }
    }
    else if (InState("Recover"))
    {
        VelocityX = 0.f;
        // The claw returns during the first RecoverAnimSeconds; the crab then stands idle, still
        // open, until RecoverSeconds.
        if (StateTime < RecoverAnimSeconds)
        {
            Phase = 2;
            Progress = StateTime / RecoverAnimSeconds;
        }
        else
        {
            Sprite->PlayClip(IdleClip(), false, -1.f);
        }
        if (StateTime >= RecoverSeconds)
        {
            EnterState("Cool");
            Sprite->PlayClip(IdleClip(), false, -1.f);
        }
    }
    else if (InState("Cool"))
    {
        VelocityX = 0.f;
        if (Player && D > 1.0)
        {
            Facing = Sign(Dx);
        }
        if (StateTime >= CoolSeconds)
        {
            EnterState("Approach");
        }
    }
    else if (InState("Hurt") || InState("Stun"))
    {
        const bool bHurt = InState("Hurt");
        SetVelocityDecay(bHurt ? 0.88f : 0.9f, DeltaSeconds);
        if (StateTime >= (bHurt ? HurtSeconds : StunSeconds))
        {
            EnterState("Approach");
            Sprite->PlayClip(IdleClip(), false, -1.f);
        }
    }
    // Comes after the states so that the speed they chose takes effect this tick, and before
    // TouchPlayer so that contact is tested at the new position.
    MoveSweep(DeltaSeconds);
    if (Phase >= 0)
    {
        Sprite->SetPhaseProgress(Phase, Progress);
    }
    if (InState("Windup"))
    {
        UpdateWindupGlint(StateTime, WindupSeconds);
    }
    else
    {
        ClearGlint();
    }
    Sprite->Flash = FMath::Max(FMath::Max(0.6f * GuardFlash, HitFlash), 0.f);
    TouchPlayer(Player, ContactDamage, true);
}

// A guarded crab loses health only while stunned, which takes a perfect defence against its
// strike. An unguarded one can be hurt in any state, and a hit breaks off its windup.
EVordelDreamHit AVordelDreamCrab::ReactToSwordHit(AActor* Hitter)
{
    auto* Player = Cast<AVordelPlayerCharacter>(Hitter);
    if (IsDown() || !Player)
    {
        return EVordelDreamHit::Ignored;
    }
    const bool bFromAbove = IsStrikeFromAbove(Player, 4.f * HeightPx);
    if (bGuard && !InState("Stun"))
    {
        GuardFlash = 1.f;
        // During an attack the claw clip must keep running, so the guard pose is left out and the
        // flash alone shows the block.
        if (!InState("Windup") && !InState("Strike"))
        {
            Sprite->PlayClip("guard", true, -1.f);
        }
        if (bFromAbove)
        {
            BouncePlayer(Player);
        }
        return EVordelDreamHit::Clank;
    }
    HitFlash = 1.f;
    // A hit below 2.5 damage costs 1 health and a stronger one 3, so a crab with the default 3
    // falls to one heavy hit.
    Health -= LastSwordDamage < 2.5f ? 1 : 3;
    const float Push = GetActorLocation().X >= Player->GetActorLocation().X ? 1.f : -1.f;
    if (bFromAbove)
    {
        BouncePlayer(Player);
    }
    if (Health > 0)
    {
        // A stunned crab stays in Stun with its timer running, so hits neither lengthen the stun
        // nor bring a guarded crab's shield back early.
        if (!InState("Stun"))
        {
            EnterState("Hurt");
            Sprite->PlayClip("hurt", true, HurtSeconds);
            ClearGlint();
        }
        VelocityX = 440.f * Push;
        return EVordelDreamHit::Hit;
    }
    Defeat(Push);
    return EVordelDreamHit::Hit;
}

void AVordelDreamCrab::ReactToDefense(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    // The outcome can arrive just after the strike has ended, so the first 0.1 s of Recover still
    // count.
    if (!InState("Strike") && !(InState("Recover") && StateTime < 0.1f))
    {
        return;
    }
    if (Outcome == EDefenseOutcome::Perfect)
    {
        EnterState("Stun");
        VelocityX = -360.f * Facing;
        HitFlash = 1.f;
        Sprite->PlayClip(Sprite->HasClip("dizzy") ? FName("dizzy") : FName("hurt"), true, -1.f);
        PlayCueHere("Dream.Crab.Stunned");
    }
    else if (Outcome == EDefenseOutcome::Guarded)
    {
        EnterState("Recover");
        // EnterState has just zeroed the clock; moving it forward skips the claw's return and
        // leaves only the idle part of the recovery.
        StateTime = RecoverAnimSeconds;
        VelocityX = -160.f * Facing;
        Sprite->PlayClip(IdleClip(), false, -1.f);
    }
}

// ---------------------------------------------------------------------------------------------------
// Spiked crab

AVordelDreamSpikedCrab::AVordelDreamSpikedCrab()
{
    MaxHealth = 2;
}

void AVordelDreamSpikedCrab::ApplyRow(const FVordelDreamObjectSpec& Row)
{
    Super::ApplyRow(Row);
    MaxHealth = ReadHealth(Row, 2);
}

void AVordelDreamSpikedCrab::BeginPlay()
{
    // The extra height enlarges only the body box. TouchPlayer works from HeightPx, so the spikes'
    // contact area stays as low as the drawing.
    SetupSprite("crab_spiked", 24.f, 14.f, StrikeFromAboveReachCm);
    PatrolDir = -1.f;
    Facing = -1.f;
    Super::BeginPlay();
    Sprite->PlayClip("scuttle", true, -1.f);
}

void AVordelDreamSpikedCrab::TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    ClankHold = FMath::Max(ClankHold - DeltaSeconds, 0.f);
    UpdateFacing(Player, 220.f);
    if (InState("Patrol"))
    {
        bool bNear = false;
        double Dx = 0.0;
        if (Player)
        {
            const FVector P = Player->GetActorLocation();
            Dx = P.X - GetActorLocation().X;
            bNear = std::abs(Dx) < 360.0 && std::abs(P.Z - GetActorLocation().Z - 2.0 * HeightPx) < 240.0;
        }
        // In Patrol StateTime doubles as a turning timer: with the player near, the crab aims at
        // them again at most once every 0.6 s instead of on every tick.
        if (bNear && StateTime > 0.6f)
        {
            StateTime = 0.f;
            if (std::abs(Dx) > 1.0)
            {
                PatrolDir = Sign(Dx);
            }
        }
        VelocityX = 4.f * PatrolDir * (bNear ? NearWalkPx : WalkPx);
        TurnAtEnds();
        // Leaves the alert pose from a blocked hit on show for 0.3 s before the walk takes over
        // again.
        if (ClankHold <= 0.f)
        {
            Sprite->PlayClip("scuttle", false, -1.f);
        }
    }
    else if (InState("Hurt"))
    {
        SetVelocityDecay(0.9f, DeltaSeconds);
        if (StateTime >= 0.25f)
        {
            EnterState("Patrol");
        }
    }
    MoveSweep(DeltaSeconds);
    Sprite->Flash = HitFlash;
    TouchPlayer(Player, ContactDamage, true);
}

// Only a strike from the air, with the feet no more than 24 cm below the top, does harm, and it
// costs 1 health however strong the sword hit was. Anything else clanks.
EVordelDreamHit AVordelDreamSpikedCrab::ReactToSwordHit(AActor* Hitter)
{
    auto* Player = Cast<AVordelPlayerCharacter>(Hitter);
    if (IsDown() || !Player)
    {
        return EVordelDreamHit::Ignored;
    }
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    if (Movement && !Movement->IsMovingOnGround() && GetFeetHeight(Player) >= GetTopHeight() - 24.f)
    {
        --Health;
        HitFlash = 1.f;
        BouncePlayer(Player);
        if (Health > 0)
        {
            EnterState("Hurt");
            Sprite->PlayClip("hurt", true, 0.25f);
        }
        else
        {
            // Does the work of Defeat without its sideways push, so the crab dies on the spot.
            // Entering the state restarts the clock that the fade runs on.
            bDying = true;
            EnterState("Dying");
            VelocityX = 0.f;
            Sprite->PlayClip("defeat", true, -1.f);
            PlayCueHere("Dream.Crab.Defeat");
        }
        return EVordelDreamHit::Hit;
    }
    ClankHold = 0.3f;
    Sprite->PlayClip("alert", true, -1.f);
    VelocityX = 240.f * Player->GetFacingSign();
    return EVordelDreamHit::Clank;
}

// ---------------------------------------------------------------------------------------------------
// Charger

AVordelDreamChargerCrab::AVordelDreamChargerCrab()
{
    // Set here because SetupSprite and the depth test in OverlapsPlayer both use it, making this
    // crab easier to meet in depth.
    DepthHalfCm = 64.f;
    MaxHealth = 1;
}

void AVordelDreamChargerCrab::BeginPlay()
{
    SetupSprite("crab_charger", 36.f, 26.f, 0.f);
    Facing = -1.f;
    Super::BeginPlay();
    Sprite->PlayClip("idle", true, -1.f);
}

// Fixes the direction for the whole attack, since neither Windup nor Charge turns the crab again.
void AVordelDreamChargerCrab::StartWindup(const AVordelPlayerCharacter* Player)
{
    if (Player && std::abs(Player->GetActorLocation().X - GetActorLocation().X) > 1.0)
    {
        Facing = Sign(Player->GetActorLocation().X - GetActorLocation().X);
    }
    EnterState("Windup");
    VelocityX = 0.f;
    Sprite->PlayClip("dash_windup", true, WindupSeconds);
    PlayCueHere("Dream.Charger.Windup");
}

// Goes from Rest through Windup, Charge and Dizzy, then either winds up again if the player is
// still in the zone or returns to Home and rests. A player who enters the zone during the walk
// home can set off a new charge too.
void AVordelDreamChargerCrab::TickBehaviour(float DeltaSeconds, AVordelPlayerCharacter* Player)
{
    if (InState("Rest") || InState("Return"))
    {
        if (InState("Return"))
        {
            const double Gap = Home.X - GetActorLocation().X;
            VelocityX = 4.f * ReturnPx * Sign(Gap);
            Sprite->PlayClip("scuttle", false, -1.f);
            // The 16 cm tolerance lets the crab settle instead of stepping back and forth over
            // Home.
            if (std::abs(Gap) < 16.0)
            {
                EnterState("Rest");
                VelocityX = 0.f;
            }
        }
        else
        {
            VelocityX = 0.f;
            Sprite->PlayClip("idle", false, -1.f);
        }
        UpdateFacing(Player, 260.f);
        if (IsPlayerInZone(Player) && StateTime > 0.3f)
        {
            StartWindup(Player);
        }
    }
    else if (InState("Windup"))
    {
        VelocityX = 0.f;
        if (StateTime >= WindupSeconds)
        {
            EnterState("Charge");
            ++AttackSerial;
            RunDistance = 0.f;
            bStrikeLanded = false;
            Sprite->PlayClip("dash", true, -1.f);
            PlayCueHere("Dream.Charger.Dash");
        }
    }
    else if (InState("Charge"))
    {
        VelocityX = 4.f * SpeedPx * Facing;
        // Adds up the intended distance, not the distance really covered, so a charge ends even if
        // something holds the crab in place.
        RunDistance += std::abs(VelocityX) * DeltaSeconds;
        if (Player && BoxOverlapsPlayer(Player, "attack", 0.f))
        {
            Strike(Player, ChargeDamage, false, "Charge");
        }
        const double X = GetActorLocation().X;
        // Brakes at a wall, after MaxRunPx, or past a limit, with 16 cm of slack on the right and
        // 120 on the left. The half width is 72 cm, so a run to the right ends once X passes MaxX
        // - 56 and one to the left once X falls below MinX - 48. The windup stands still, which
        // clears old wall flags before a new charge.
        const bool bBrake = (Facing > 0 && bBlockedRight) || (Facing < 0 && bBlockedLeft) ||
                            RunDistance > 4.f * MaxRunPx || (Facing > 0 && X + 2.0 * WidthPx > MaxX + 16.0) ||
                            (Facing < 0 && X - 2.0 * WidthPx < MinX - 120.0);
        if (bBrake)
        {
            EnterState("Dizzy");
            VelocityX = -160.f * Facing;
            Sprite->PlayClip("dash_recover", true, -1.f);
            PlayCueHere("Dream.Charger.Brake");
        }
    }
    else if (InState("Dizzy"))
    {
        SetVelocityDecay(0.9f, DeltaSeconds);
        if (Sprite->bClipDone)
        {
            Sprite->PlayClip("idle", false, -1.f);
            UpdateFacing(Player, 260.f);
        }
        if (StateTime >= DizzySeconds)
        {
            if (IsPlayerInZone(Player))
            {
                StartWindup(Player);
            }
            else
            {
                EnterState("Return");
            }
        }
    }
    MoveSweep(DeltaSeconds);
    if (InState("Windup"))
    {
        UpdateWindupGlint(StateTime, WindupSeconds);
    }
    else
    {
        ClearGlint();
    }
    Sprite->Flash = HitFlash;
    // Contact is off during the charge, so the strike alone does the harm. That also clears the
    // cooldown, and a player still touching the crab when it brakes can be hurt by contact at
    // once.
    TouchPlayer(Player, RestContactDamage, !InState("Charge"));
}

// No health is taken, so the sword can't beat this crab; a strike from above still bounces the
// player off it.
EVordelDreamHit AVordelDreamChargerCrab::ReactToSwordHit(AActor* Hitter)
{
    auto* Player = Cast<AVordelPlayerCharacter>(Hitter);
    HitFlash = 0.5f;
    if (Player && IsStrikeFromAbove(Player, 4.f * HeightPx))
    {
        BouncePlayer(Player);
    }
    return EVordelDreamHit::Clank;
}
