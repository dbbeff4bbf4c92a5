// The look and effects tuning of the game, from Data/vfx_tuning.json. The file is looked at again
// once a second of play (the pixel look asks) and re-read whenever it changed, so the look can be
// tuned while the game runs. The config also keeps which telegraph each attack of the attack table
// asks for.
#pragma once

#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <string>
#include <unordered_map>

class UGameInstance;

// Every number of the look and the effects. Each read of the file starts from these defaults, so a
// key left out of the file always means the default, never an earlier file's value.
struct FVordelVfxTuning
{
    bool PixelLookEnabled = true;
    float PixelRows = 240.f;
    float LumaLevels = 12.f;
    float LumaCurve = 1.6f;
    float ColorLevels = 28.f;
    float Dither = 0.35f;
    float Saturation = 1.08f;
    float Contrast = 1.06f;
    float OutlineStrength = 0.85f;
    float OutlineThreshold = 0.06f;
    float OutlineWidth = 1.f;
    FLinearColor OutlineColor = FLinearColor(0.05f, 0.02f, 0.09f, 1.f);
    float PlayerFloorSide = 0.62f;
    float PlayerFloor3D = 0.4f;
    float Look3D = 1.f;
    float SpriteLight = 0.f;
    float WebArtScene = 1.f;
    float ResolveStart = 0.1f;
    float ResolveEnd = 0.8f;
    float CutChroma = 0.008f;
    float CutRadialBlur = 0.05f;
    float SpliceFlash = 0.55f;
    float SpliceSeconds = 0.16f;
    float CommitFlash = 0.15f;
    float FovPunchDegrees = 7.f;
    float FovPunchSeconds = 0.3f;
    bool ParryCameraKick = true;
    float ParryKickFraction = 0.006f;
    float ParryKickSeconds = 0.16f;
    float ParryFlash = 0.12f;
    float MaxScreenTint = 0.15f;
    float HitFlash = 0.18f;
    float HitFlashSeconds = 0.12f;
    FLinearColor HitColor = FLinearColor(0.85f, 0.02f, 0.04f, 1.f);
    // Below 0: the camera keeps its own bloom.
    float BloomIntensity = -1.f;
    float BloomThreshold = -1.f;
    // Strength of the additive glow material.
    float GlowIntensity = 1.2f;
    // Glow factor while the camera is close to the player in 3D.
    float FirstPersonGlow = 0.25f;
    // Cm that effect planes move toward the camera in the side view.
    float SideViewTowardCamera = 450.f;
    // Multiplier of every particle count.
    float ParticleDensity = 1.f;
    float SwordTrailSeconds = 0.22f;
    FLinearColor SwordTrailColor = FLinearColor(1.f, 0.92f, 0.7f, 1.f);
    int32 ParrySparkCount = 40;
    FLinearColor ParryGold = FLinearColor(1.f, 0.66f, 0.1f, 1.f);
    FLinearColor ParrySilver = FLinearColor(0.82f, 0.9f, 1.f, 1.f);
    float SwordHitKick = 0.7f;
    float SwordHitFovPunch = 2.2f;
    int32 SwordHitSparks3D = 26;
    float BossFlashSeconds = 0.16f;
    float BossFlashFill = 0.36f;
    FLinearColor SuperGold = FLinearColor(1.f, 0.74f, 0.2f, 1.f);
    FLinearColor SuperPale = FLinearColor(1.f, 0.95f, 0.78f, 1.f);
    float AfterimageSeconds = 0.32f;
    float AfterimageInterval = 0.04f;
    // Opacity factor of sprite afterimages.
    float SpriteAfterimageOpacity = 0.8f;
    float SpriteAfterimageSpacing = 1.6f;
    // In the side view the 2D figures' sprite effects stand for the 3D one-shot effects.
    bool SideWebEffects = true;
    // 0 turns the foot shadow off.
    float FootShadowOpacity = 0.5f;
    // Cm.
    float FootShadowWidth = 96.f;
    // Cm above the floor at which the shadow is gone.
    float FootShadowFadeHeight = 320.f;
    FLinearColor DashColor = FLinearColor(0.35f, 0.8f, 1.f, 1.f);
    float FootstepDistance = 120.f;
    FLinearColor DustColor = FLinearColor(0.9f, 0.88f, 0.98f, 1.f);
    float DustOpacity = 0.55f;
    FLinearColor GhostGlowColor = FLinearColor(1.f, 0.62f, 0.15f, 1.f);
    float GhostGlowIntensity = 1.f;
    // Telegraph colour early in the wind-up, and just before the hit.
    FLinearColor TelegraphColor = FLinearColor(1.f, 0.578f, 0.102f, 1.f);
    FLinearColor TelegraphHotColor = FLinearColor(1.f, 0.95f, 0.85f, 1.f);
    // Seconds before the first hit at which the telegraph turns hot.
    float TelegraphHotSeconds = 0.13f;
    // Start size of the shrinking target ring, as a multiple of its end size.
    float MarkerStartScale = 3.2f;
    float ShockwaveRadius = 520.f;
    FLinearColor StaggerColor = FLinearColor(0.25f, 0.9f, 1.f, 1.f);

    UPROPERTIES(PixelLookEnabled, PixelRows, LumaLevels, LumaCurve, ColorLevels, Dither, Saturation, Contrast,
                OutlineStrength, OutlineThreshold, OutlineWidth, OutlineColor, PlayerFloorSide, PlayerFloor3D,
                Look3D, SpriteLight, WebArtScene, ResolveStart, ResolveEnd, CutChroma, CutRadialBlur,
                SpliceFlash, SpliceSeconds, CommitFlash, FovPunchDegrees, FovPunchSeconds, ParryCameraKick,
                ParryKickFraction, ParryKickSeconds, ParryFlash, MaxScreenTint, HitFlash, HitFlashSeconds,
                HitColor, BloomIntensity, BloomThreshold, GlowIntensity, FirstPersonGlow,
                SideViewTowardCamera, ParticleDensity, SwordTrailSeconds, SwordTrailColor, ParrySparkCount,
                ParryGold, ParrySilver, SwordHitKick, SwordHitFovPunch, SwordHitSparks3D, BossFlashSeconds,
                BossFlashFill, SuperGold, SuperPale, AfterimageSeconds, AfterimageInterval,
                SpriteAfterimageOpacity, SpriteAfterimageSpacing, SideWebEffects, FootShadowOpacity,
                FootShadowWidth, FootShadowFadeHeight, DashColor, FootstepDistance, DustColor, DustOpacity,
                GhostGlowColor, GhostGlowIntensity, TelegraphColor, TelegraphHotColor, TelegraphHotSeconds,
                MarkerStartScale, ShockwaveRadius, StaggerColor)
};

class UVordelVfxConfig : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelVfxConfig, UGameInstanceSubsystem)
public:
    // Null without a game instance or without the config.
    static UVordelVfxConfig* Get(const UGameInstance* GameInstance);
    // The current tuning, loaded on first use; the built-in defaults without a game instance. The
    // reference stays valid: a reload changes the values behind it.
    static const FVordelVfxTuning& GetTuning(const UObject* WorldContext);
    // The telegraph the attack asks for ("None", "Slam", "Sweep" or another name), or empty.
    static std::string GetTelegraph(const UObject* WorldContext, const std::string& AttackID);
    // The built-in defaults, for callers without a game instance.
    static const FVordelVfxTuning& GetDefaults();

    // Re-reads the attack table's telegraphs and then the tuning, each only when its file changed.
    void ReloadTuning();
    void LoadTelegraphs();
    // The telegraph of the attack, or empty; the table is read on first use.
    std::string FindTelegraph(const std::string& AttackID);

    FVordelVfxTuning Tuning;
    UPROPERTIES(Tuning)

private:
    bool bTuningLoaded = false;
    // Seconds since the epoch, as the file manager gives them.
    double TuningFileTime = 0;
    bool bTelegraphsLoaded = false;
    double TelegraphFileTime = 0;
    // Attack id in lower case (ids compare without case) to telegraph name.
    std::unordered_map<std::string, std::string> Telegraphs;
};
