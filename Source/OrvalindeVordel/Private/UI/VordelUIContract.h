// The contract that opens after a death: the world slows and stops, a voice reviews the terms, and the
// player signs or strikes the clauses, renews (the scene is retried) or abandons (back to the title). In
// refusal mode it only says the last line over the title and closes.
#pragma once

#include "UI/Screens/VordelUIScreen.h"
#include "VordelStateMachine.h"

#include <array>
#include <string>
#include <vector>

enum class EVordelContractPhase : uint8
{
    Fall,
    Intro,
    Repeat,
    Terms,
    Renew,
    Bloom,
    White,
    Wait,
    Reveal,
    Warn,
    Abandon,
    Refuse,
    RefuseOut,
};

// What runs once a line is typed and held.
enum class EVordelContractStep : uint8
{
    None,
    SecondLine,
    OpenTerms,
    Renew,
    Abandon,
    RefuseOut,
};

// The one line the contract shows at a time.
struct FVordelContractLine
{
    std::string Text;
    bool bActive = false;
    bool bLarge = false;
    bool bWarning = false;
    bool bTyped = false;
    bool bStepFired = false;
    float Elapsed = 0.f;
    float Alpha = 0.f;
    float SinceTyped = 0.f;
    float HoldSeconds = 0.f;
    float Delay = 0.f;
    float LineSeconds = 0.f;
    int32 Typed = 0;
    EVordelContractStep Step = EVordelContractStep::None;
};

// A rising spark, in reference-canvas pixels.
struct FVordelContractParticle
{
    float X = 0.f;
    float Y = 0.f;
    float VX = 0.f;
    float VY = 0.f;
    float Age = 0.f;
    float Life = 0.f;
    float Phase = 0.f;
    bool bIcon = false;
};

struct FVordelContractItemRect
{
    float Left = 0.f;
    float Top = 0.f;
    float Right = 0.f;
    float Bottom = 0.f;
    bool bValid = false;
};

// Where the terms page stands on the 480 x 270 reference before it slides in, from the number of
// description lines under each clause.
struct FVordelTermsLayout
{
    std::array<int32, 3> ClauseY{};
    std::array<int32, 2> LockedY{};
    // The y of the last locked row: the health row, the buttons and the frame's foot hang from it.
    int32 Top = 0;
    // The key-hint row under the frame: the caps' top, and the foot of the labels beside them.
    int32 HintY = 0;
    int32 HintBottom = 0;
    // What the screen must hold while the page shows: from the small lotus over the title down to the
    // hint row, and out to the bobbing arrows beside the rows.
    FVordelKitRegion Keep;
};

class SVordelUIContractScreen : public SVordelUIScreen
{
public:
    // Items: 0..2 the clauses, 3 "Renew contract", 4 "Quit", 5 "Stay" and 6 "Abandon" of the warning.
    static constexpr int32 RenewItem = 3;
    static constexpr int32 QuitItem = 4;
    static constexpr int32 StayItem = 5;
    static constexpr int32 AbandonItem = 6;

    SVordelUIContractScreen(bool bInFirstDeath, bool bInRefusal, UVordelFlowSubsystem* InFlow,
                            AVordelUIDirector* InDirector);
    // Decodes the screen's pictures into the kit and loads its sounds, so the first death neither
    // waits on them nor raises the memory the run holds from then on.
    static void PrepareAssets(UVordelFlowSubsystem& InFlow, const UObject* WorldContext);

    FName GetPageName() const override { return "Contract"; }
    void MoveSelection(int32 Dx, int32 Dy) override;
    void ActivateSelection() override;
    void GoBack() override;
    // The per-frame step on the real clock; the director calls it every tick, also while paused.
    void RefreshItems() override;
    std::string GetItemLabel() const override;
    void HoverAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    FVector2D GetItemPosition(int32 Index, FVector2D LocalSize) const override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    void Update(float Dt);
    void SayLine(FName Id, const std::string& BuiltInText, bool bLarge, float HoldSeconds,
                 EVordelContractStep Step, bool bWarning = false);
    // Finishes the typing, or runs a typed line's step at once; false when there is nothing to advance.
    bool AdvanceLine();
    void ChooseTermsItem();
    void ChooseRenew();
    void OpenQuitWarning();
    void Stay();
    void Abandon();
    int32 HitTest(FVector2D LocalPoint) const;

    EVordelContractPhase GetPhase() const { return Phases.Current(); }
    // The phase's name, as the UI checks read it.
    static FName GetPhaseName(EVordelContractPhase Phase);
    static std::string GetClauseShortName(int32 Clause);
    static const char* GetClauseTitle(int32 Clause);
    static const char* GetClauseSignedText(int32 Clause);
    static const char* GetClauseStruckText(int32 Clause);
    static FVordelTermsLayout LayOutTerms(const std::array<int32, 3>& DescriptionLines);
    // Kit pixels kept clear between the terms page and the screen's edges.
    static constexpr int32 TermsMargin = 8;

    float FallSeconds = 0.8f;
    float FallTimeDilation = 0.3f;
    float IntroFadeSeconds = 0.7f;
    float FirstOpenSeconds = 3.4f;
    float LaterOpenSeconds = 0.5f;
    float FirstLineDelay = 0.9f;
    float TypeRate = 30.f;
    float FirstLineHold = 1.2f;
    float ShortLineHold = 0.45f;
    float RepeatTermsSeconds = 0.35f;
    float TermsInputLock = 0.45f;
    float FirstBloomSeconds = 1.1f;
    float LaterBloomSeconds = 0.85f;
    float FirstWhiteSeconds = 0.55f;
    float LaterWhiteSeconds = 0.4f;
    float FirstRevealSeconds = 0.9f;
    float LaterRevealSeconds = 0.7f;
    float AbandonLineHold = 1.5f;
    float RefuseFadeSeconds = 0.45f;
    float RefuseLineHold = 1.8f;
    float RefuseOutSeconds = 0.5f;

    FVordelContractLine Line;
    std::vector<FVordelContractParticle> Particles;
    bool bFirstDeath = true;
    bool bRepeat = false;
    bool bTermsShown = false;
    bool bTermsOpen = false;
    bool bAbandonDone = false;
    float TotalTime = 0.f;
    float InputLock = 0.f;
    float Fade = 0.f;
    float LotusAlpha = 0.f;
    float LotusOpen = 0.f;
    float LotusOpenTarget = 0.f;
    float LotusOpenSeconds = 1.f;
    float Wither = 0.f;
    float TermsBlend = 0.f;
    float TermsPanel = 0.f;
    float WarnBlend = 0.f;
    float Progress = 0.f;
    float RenewDelay = -1.f;
    float SpawnTimer = 0.f;
    std::array<float, 3> ClauseFlash{};
    int32 ShakeX = 0;
    int32 ShakeY = 0;
    int32 Selection = RenewItem;
    int32 WarnChoice = 0;
    double LastUpdate = 0.0;
    double LastLineTick = 0.0;
    // Written by the kit paint, in widget local units; the plain look records none.
    mutable std::array<FVordelContractItemRect, 7> ItemRects{};

private:
    void TypeLine(float Dt);
    void RunLineStep();
    void UpdateParticles(float Dt);
    void StepPhase(float Dt);
    void FinishFall();
    void OpenTerms();
    void StartBloom();
    void StopDeathMusic();
    void ToggleClause(int32 Clause);
    void FinishWhite();
    void Close();
    void PlayCue(FName Cue) const;
    float BloomSeconds() const { return bFirstDeath ? FirstBloomSeconds : LaterBloomSeconds; }
    float WhiteSeconds() const { return bFirstDeath ? FirstWhiteSeconds : LaterWhiteSeconds; }
    float RevealSeconds() const { return bFirstDeath ? FirstRevealSeconds : LaterRevealSeconds; }

    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size) const;
    // Every row of the terms, the selected one marked, and the keys under them.
    void PaintPlainTerms(FVordelUIPaintContext& Context, FVector2D Size) const;
    // Two buttons side by side at RowY (a share of the height), the chosen one marked.
    void PaintPlainChoices(FVordelUIPaintContext& Context, FVector2D Size,
                           const std::array<const char*, 2>& Labels, int32 Chosen, float RowY) const;
    void PaintKit(FVordelKitPainter& Painter) const;
    void DrawLotus(FVordelKitPainter& Painter, float X, float Y, int32 S, float Alpha, bool bWhite) const;
    void DrawLine(FVordelKitPainter& Painter) const;
    void DrawTerms(FVordelKitPainter& Painter) const;
    void DrawWarning(FVordelKitPainter& Painter) const;
    void RecordItem(const FVordelKitPainter& Painter, int32 Item, int32 X0, int32 Y0, int32 X1,
                    int32 Y1) const;

    // The phase and its seconds, on the real clock; each frame adds its time before the line, the sparks
    // and the blends move, and the phase's own work comes last.
    TVordelStateMachine<EVordelContractPhase> Phases{EVordelContractPhase::Fall};
};
