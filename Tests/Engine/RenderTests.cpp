// The renderer, drawn offscreen on a small world made in memory: lit shapes, lights and their
// channels, owner visibility, overlay materials, post-process materials reading stencil IDs, the bloom
// halo, widgets and the HUD canvas over the scene, captures and the back buffer, the base-colour view,
// and the fonts the text is drawn with.
#include "TestSupport.h"

#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Core/Time.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SceneCapture.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Render/BufferView.h"
#include "Render/PostProcessVolume.h"
#include "Render/RenderResources.h"
#include "Render/Renderer.h"
#include "Render/SceneShaders.h"
#include "Render/SlateRenderer.h"
#include "Render/Screenshots.h"
#include "Render/Window.h"
#include "Slate/Fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <fstream>
#include <functional>

namespace
{
constexpr int32 Width = 160;
constexpr int32 Height = 90;

// A console variable set for as long as this lives, then given back its old value.
struct FConsoleSetting
{
    IConsoleVariable* Variable;
    std::string Old;
    FConsoleSetting(const char* Name, const char* Value)
        : Variable(IConsoleManager::Get().FindConsoleVariable(Name)),
          Old(Variable ? Variable->GetString() : "")
    {
        EXPECT_NE(Variable, nullptr) << Name;
        if (Variable)
        {
            Variable->Set(Value, ECVF_SetByConsole);
        }
    }
    ~FConsoleSetting()
    {
        if (Variable)
        {
            Variable->Set(Old.c_str(), ECVF_SetByConsole);
        }
    }
    FConsoleSetting(const FConsoleSetting&) = delete;
    FConsoleSetting& operator=(const FConsoleSetting&) = delete;
};

class FRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenDrawingWindow(Window, "RenderTests", Width, Height))
        {
            GTEST_SKIP() << NoDrawingContext;
        }
        Renderer = std::make_unique<FRenderer>();
        ASSERT_TRUE(Renderer->Initialize());
        World = NewObject<UWorld>();
        World->InitializeWorld(nullptr, FURL::Parse("/Game/Test?Scene=Nowhere"));
        World->DispatchActorsBeginPlay();
        Cube = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube");
        ShapeMaterial = LoadObject<UMaterialInterface>(nullptr, "/Engine/BasicShapes/BasicShapeMaterial");
        View.Location = FVector(-600, 0, 150);
        View.Rotation = FRotator(0, 0, 0);
        View.FOV = 90;
    }
    void TearDown() override
    {
        if (World)
        {
            World->EndWorld(EEndPlayReason::Quit);
            UObject::FreeObject(World);
        }
        Renderer.reset();
        Window.Destroy();
    }

    AStaticMeshActor* AddBox(const FVector& Location, const FVector& Size, const FLinearColor& Color)
    {
        auto* Box = World->SpawnActor<AStaticMeshActor>(Location);
        UStaticMeshComponent* Mesh = Box->GetStaticMeshComponent();
        Mesh->SetStaticMesh(Cube);
        Box->SetActorScale3D(Size / 100.0);
        Mesh->CreateDynamicMaterialInstance(0, ShapeMaterial)->SetVectorParameterValue("Color", Color);
        return Box;
    }
    // A red box floating 4 m over a wide gray floor, seen from aside and above: what falls straight down
    // from over it lands in the middle of the picture.
    AStaticMeshActor* AddBoxOverAFloor()
    {
        AddBox(FVector(0, 0, -10), FVector(3000, 3000, 20), FLinearColor(0.8f, 0.8f, 0.8f));
        AStaticMeshActor* Box =
            AddBox(FVector(0, 0, 400), FVector(200, 200, 200), FLinearColor(0.8f, 0.1f, 0.1f));
        View.Location = FVector(-800, 0, 800);
        View.Rotation = FRotator(-45, 0, 0);
        return Box;
    }
    // The same under a sun straight above: the box's shadow lies in the middle of the picture.
    AStaticMeshActor* AddBoxInTheSun()
    {
        AStaticMeshActor* Box = AddBoxOverAFloor();
        auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-90, 0, 0));
        Sun->GetComponent()->SetIntensity(5.f);
        return Box;
    }
    // A tower of Size standing at Centre on a wide floor, under a low sun turned to Sun; the eye stands
    // back from the middle of the floor.
    ADirectionalLight* AddTowerInALowSun(const FVector& Centre, const FVector& Size, const FRotator& Sun)
    {
        AddBox(FVector(0, 0, -10), FVector(8000, 8000, 20), FLinearColor(0.8f, 0.8f, 0.8f));
        AddBox(Centre, Size, FLinearColor(0.8f, 0.8f, 0.8f));
        auto* Light = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), Sun);
        Light->GetComponent()->SetIntensity(5.f);
        View.Location = FVector(-800, 0, 800);
        return Light;
    }
    // An unbound volume that turns the bloom off, so no glow of a bright spot spills over its edge.
    void TurnOffBloom()
    {
        auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
        Volume->bUnbound = true;
        Volume->Settings.bOverride_BloomIntensity = true;
        Volume->Settings.BloomIntensity = 0.f;
    }
    void AddSun(float Intensity = 5.f)
    {
        auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-50, 30, 0));
        Sun->GetComponent()->SetIntensity(Intensity);
        Sun->GetComponent()->SetAtmosphereSunLight(true);
    }
    // A red fog thick enough to hide what stands a few metres off, the same at every height.
    AExponentialHeightFog* AddThickRedFog()
    {
        auto* Fog = World->SpawnActor<AExponentialHeightFog>();
        UExponentialHeightFogComponent* Component = Fog->GetComponent();
        Component->SetFogDensity(1.f);
        Component->SetFogHeightFalloff(0.f);
        Component->SetFogInscatteringColor(FLinearColor(1.f, 0.f, 0.f, 1.f));
        Component->SetFogMaxOpacity(1.f);
        return Fog;
    }
    // A picture of the world (and of the given widgets and canvas) from View.
    FRenderFrameInput FrameInput(const FSlateWindowElementList* Elements, const FCanvasDrawList* Canvas)
    {
        FRenderFrameInput Input;
        Input.FadeColor = FadeColor;
        Input.FadeAmount = FadeAmount;
        Input.bWarmUp = bWarmUp;
        Input.bWorldHidden = bWorldHidden;
        Input.World = World;
        Input.View = View;
        Input.ViewOwner = ViewOwner;
        Input.HiddenActors = &HiddenActors;
        Input.Elements = Elements;
        Input.Canvas = Canvas;
        Input.Width = Width;
        Input.Height = Height;
        return Input;
    }
    FCapturedFrame Draw(bool bShowUI = false, const FSlateWindowElementList* Elements = nullptr,
                        const FCanvasDrawList* Canvas = nullptr)
    {
        const FRenderFrameInput Input = FrameInput(Elements, Canvas);
        std::deque<FCaptureRequest> Requests(1);
        Requests[0].bShowUI = bShowUI;
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer->RenderFrame(Input, Requests, Captured);
        EXPECT_TRUE(Requests.empty());
        return Captured.empty() ? FCapturedFrame() : Captured[0].second;
    }

    // A frame nobody reads, as the game draws most of them.
    void DrawUnread(const FSlateWindowElementList* Elements)
    {
        const FRenderFrameInput Input = FrameInput(Elements, nullptr);
        std::deque<FCaptureRequest> None;
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer->RenderFrame(Input, None, Captured);
    }

    // Draws one frame nobody reads, which must go straight into the back buffer, then the same frame for a
    // screenshot, which must not; answers the largest difference of a channel between the two pictures.
    int32 CompareBackBufferWithScreenshot(FCapturedFrame& OutShot)
    {
        FSlateWindowElementList Elements;
        FSlateBrush White;
        FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({0, 0}, {40, 30}, 1), &White,
                                   ESlateDrawEffect::None, FLinearColor(1, 1, 0, 1));
        FRenderFrameInput Input;
        Input.World = World;
        Input.View = View;
        Input.Elements = &Elements;
        Input.bWorldHidden = bWorldHidden;
        Input.Width = Width;
        Input.Height = Height;
        std::deque<FCaptureRequest> None;
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer->RenderFrame(Input, None, Captured);
        EXPECT_TRUE(Renderer->GetStats().bStraightToBackBuffer);
        FCapturedFrame Back;
        Back.Width = Width;
        Back.Height = Height;
        Back.Pixels.resize(static_cast<size_t>(Width) * Height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, Back.Pixels.data());
        for (int32 Y = 0; Y < Height / 2; ++Y)
        {
            std::swap_ranges(Back.Pixels.begin() + Y * Width, Back.Pixels.begin() + (Y + 1) * Width,
                             Back.Pixels.begin() + (Height - 1 - Y) * Width);
        }

        OutShot = Draw(true, &Elements);
        EXPECT_FALSE(Renderer->GetStats().bStraightToBackBuffer);
        EXPECT_EQ(OutShot.Pixels.size(), Back.Pixels.size());
        int32 Worst = 0;
        for (size_t I = 0; I < std::min(OutShot.Pixels.size(), Back.Pixels.size()); ++I)
        {
            Worst = std::max({Worst, std::abs(OutShot.Pixels[I].R - Back.Pixels[I].R),
                              std::abs(OutShot.Pixels[I].G - Back.Pixels[I].G),
                              std::abs(OutShot.Pixels[I].B - Back.Pixels[I].B)});
        }
        return Worst;
    }

    FWindow Window;
    std::unique_ptr<FRenderer> Renderer;
    UWorld* World = nullptr;
    UStaticMesh* Cube = nullptr;
    UMaterialInterface* ShapeMaterial = nullptr;
    FMinimalViewInfo View;
    const AActor* ViewOwner = nullptr;
    std::vector<TWeakObjectPtr<AActor>> HiddenActors;
    FLinearColor FadeColor;
    float FadeAmount = 0.f;
    bool bWarmUp = false;
    bool bWorldHidden = false;
};

TEST_F(FRenderTest, ALitBoxShowsItsColourUnderASkyOfBlue)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    World->SpawnActor<ASkyLight>();
    const FCapturedFrame Frame = Draw();
    ASSERT_EQ(Frame.Width, Width);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Width * Height));
    const FRGB Box = Average(Frame, 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Box.R, 60);
    EXPECT_GT(Box.R, Box.G * 3);
    const FRGB Sky = Average(Frame, 0.0, 0.0, 1.0, 0.1);
    EXPECT_GT(Sky.B, Sky.R);
    EXPECT_GT(Sky.B, 80);
}

TEST_F(FRenderTest, HeightFogStopsAtItsCutoffDistanceAndThenLeavesTheSkyClear)
{
    AddBox(FVector(0, -300, 150), FVector(200, 200, 200), FLinearColor(0.05f, 0.8f, 0.05f));
    AddBox(FVector(12000, 3000, 150), FVector(3000, 3000, 3000), FLinearColor(0.05f, 0.8f, 0.05f));
    AddSun();
    UExponentialHeightFogComponent* Component = AddThickRedFog()->GetComponent();
    struct FCase
    {
        float Cutoff;
        bool bFarFogged;
    };
    for (const FCase& Case : {FCase{0.f, true}, FCase{5000.f, false}})
    {
        Component->SetFogCutoffDistance(Case.Cutoff);
        const FCapturedFrame Frame = Draw();
        const FRGB Near = Average(Frame, 0.22, 0.45, 0.28, 0.55);
        const FRGB Far = Average(Frame, 0.59, 0.45, 0.65, 0.55);
        const FRGB Sky = Average(Frame, 0.0, 0.0, 1.0, 0.1);
        EXPECT_GT(Near.R, 40) << Case.Cutoff;
        EXPECT_EQ(Far.R > Far.G, Case.bFarFogged) << Case.Cutoff;
        EXPECT_EQ(Sky.R > 10, Case.bFarFogged) << Case.Cutoff;
    }
    Component->SetFogCutoffDistance(-5.f);
    EXPECT_EQ(Component->FogCutoffDistance, 0.f);
}

// A world without fog draws its surfaces with builds of their own, which leave the fog's code out: a fog
// that comes into the world still shows on the very next frame, and once it is gone the picture is the
// one from before it to the last bit.
TEST_F(FRenderTest, AFogThatComesAndGoesShowsAtOnceAndLeavesThePictureAsItWas)
{
    AddBox(FVector(2000, 0, 150), FVector(1000, 1000, 1000), FLinearColor(0.05f, 0.8f, 0.05f));
    AddSun();
    const FCapturedFrame Clear = Draw();
    auto* Fog = AddThickRedFog();
    const FRGB Fogged = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Fogged.R, Fogged.G) << "the box is seen through the red fog";
    Fog->Destroy();
    World->Tick(0.f);
    const FCapturedFrame After = Draw();
    ASSERT_EQ(After.Pixels.size(), Clear.Pixels.size());
    EXPECT_TRUE(After.Pixels == Clear.Pixels) << "the picture without fog, as before the fog came";
}

TEST_F(FRenderTest, HeightFogGlowsTowardTheSunOnlyPastItsDirectionalStart)
{
    // A far box straight ahead, the sun low in front of the camera: the fog's red, its glow green.
    AddBox(FVector(12000, 0, 150), FVector(3000, 3000, 3000), FLinearColor(0.05f, 0.05f, 0.05f));
    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-5, 180, 0));
    Sun->GetComponent()->SetIntensity(1.f);
    Sun->GetComponent()->SetAtmosphereSunLight(true);
    auto* Fog = World->SpawnActor<AExponentialHeightFog>();
    UExponentialHeightFogComponent* Component = Fog->GetComponent();
    Component->SetFogDensity(0.05f);
    Component->SetFogHeightFalloff(0.f);
    Component->SetFogInscatteringColor(FLinearColor(0.3f, 0.f, 0.f, 1.f));
    Component->SetFogMaxOpacity(1.f);
    Component->SetDirectionalInscatteringColor(FLinearColor(0.f, 1.f, 0.f, 1.f));
    Component->SetDirectionalInscatteringExponent(4.f);
    struct FCase
    {
        float Start;
        float Yaw;
        bool bGlow;
    };
    for (const FCase& Case :
         {FCase{2000.f, 0.f, true}, FCase{60000.f, 0.f, false}, FCase{2000.f, 90.f, false}})
    {
        Component->SetDirectionalInscatteringStartDistance(Case.Start);
        View.Rotation = FRotator(0, Case.Yaw, 0);
        const FRGB Ahead = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
        EXPECT_EQ(Ahead.G > 20, Case.bGlow) << Case.Start << " " << Case.Yaw;
    }
}

TEST_F(FRenderTest, ContrastPushesColoursAwayFromMiddleGrey)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    const FRGB Plain = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    Volume->Settings.bOverride_ColorContrast = true;
    Volume->Settings.ColorContrast = FVector4(1.5, 1.5, 1.5, 1);
    const FRGB Pushed = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Pushed.R - Pushed.G, Plain.R - Plain.G) << "the lit red lifts and its dark channels sink";
}

TEST_F(FRenderTest, GainScalesEachChannelAfterGrading)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.6f, 0.6f, 0.6f));
    AddSun();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    const FRGB Plain = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    Volume->Settings.bOverride_ColorGain = true;
    Volume->Settings.ColorGain = FVector4(1.12, 0.93, 0.7, 1);
    const FRGB Warm = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Warm.R, Plain.R);
    EXPECT_LT(Warm.G, Plain.G);
    EXPECT_LT(Warm.B + 15, Plain.B) << "the blue loses the most";
}

// The automatic exposure brings a dim room and one lit eight times as brightly to about the same
// picture, where the manual exposure shows them three stops apart; the bias still lifts it.
TEST_F(FRenderTest, HistogramExposureBringsDimAndBrightRoomsToOneLevelWithTheBiasOnTop)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor(0.5f, 0.5f, 0.5f));
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-90, 0, 0));
    TurnOffBloom();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    Volume->Settings.bOverride_AutoExposureMethod = true;
    auto Level = [&](float Sun_, EAutoExposureMethod Method, float Bias = 0.f)
    {
        Sun->GetComponent()->SetIntensity(Sun_);
        Volume->Settings.AutoExposureMethod = Method;
        Volume->Settings.bOverride_AutoExposureBias = true;
        Volume->Settings.AutoExposureBias = Bias;
        // A second of frame time at a quick speed: the eyes have settled on each room in one frame.
        Draw();
        return Average(Draw(), 0.3, 0.3, 0.7, 0.7).G;
    };
    Volume->Settings.bOverride_AutoExposureSpeedUp = Volume->Settings.bOverride_AutoExposureSpeedDown = true;
    Volume->Settings.AutoExposureSpeedUp = Volume->Settings.AutoExposureSpeedDown = 40.f;
    const double Delta = FApp::GetDeltaTime();
    FApp::SetDeltaTime(1.0);
    const int32 ManualDim = Level(0.25f, AEM_Manual), ManualBright = Level(2.f, AEM_Manual);
    EXPECT_GT(ManualBright, ManualDim + 60);
    const int32 AutoDim = Level(0.25f, AEM_Histogram), AutoBright = Level(2.f, AEM_Histogram);
    EXPECT_NEAR(AutoDim, AutoBright, 6);
    EXPECT_GT(Level(2.f, AEM_Histogram, 1.f), AutoBright + 20);
    FApp::SetDeltaTime(Delta);
}

// Without the inverse square a light fades towards its radius by its exponent alone: the floor 6.5 m
// out from under it still lit at a soft exponent and dark at a steep one.
TEST_F(FRenderTest, WithoutTheInverseSquareALightFadesToItsRadiusByItsExponent)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    auto* Lamp = World->SpawnActor<APointLight>(FVector(0, 0, 400));
    UPointLightComponent* Light = Lamp->GetComponent();
    Light->SetAttenuationRadius(1000.f);
    Light->SetIntensity(6.f);
    Light->SetUseInverseSquaredFalloff(false);
    auto Sample = [&](float Exponent)
    {
        Light->SetLightFalloffExponent(Exponent);
        const FCapturedFrame Frame = Draw();
        // The view is 3000 cm across at the floor: its middle, and 650 cm out to the right.
        return std::make_pair(Average(Frame, 0.48, 0.47, 0.52, 0.53).R,
                              Average(Frame, 0.70, 0.47, 0.74, 0.53).R);
    };
    const auto [SoftFoot, SoftOut] = Sample(2.2f);
    const auto [SteepFoot, SteepOut] = Sample(8.f);
    EXPECT_GT(SoftFoot, SteepFoot);
    EXPECT_GT(SoftOut, 40);
    EXPECT_LT(SteepOut * 4, SoftOut);
    Light->SetUseInverseSquaredFalloff(true);
    EXPECT_LT(Sample(2.2f).first, SoftFoot) << "at 4 m the inverse square has fallen to a sixteenth";
}

TEST_F(FRenderTest, TheCameraFadeCoversThePictureByItsAmount)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.05f, 0.8f, 0.05f));
    AddSun();
    FadeColor = FLinearColor(1.f, 0.f, 0.f, 1.f);
    FadeAmount = 1.f;
    const FRGB Full = Average(Draw(), 0.4, 0.4, 0.6, 0.6);
    EXPECT_GT(Full.R, 250);
    EXPECT_LT(Full.G, 5);
    FadeAmount = 0.5f;
    const FRGB Half = Average(Draw(), 0.4, 0.4, 0.6, 0.6);
    EXPECT_GT(Half.R, 100);
    EXPECT_GT(Half.G, 20);
    FadeAmount = 0.f;
    const FRGB Clear = Average(Draw(), 0.4, 0.4, 0.6, 0.6);
    EXPECT_GT(Clear.G, Clear.R * 2);
}

TEST_F(FRenderTest, PointLightsReachOnlyPrimitivesSharingAChannel)
{
    AStaticMeshActor* Left = AddBox(FVector(0, -120, 150), FVector(100, 100, 100), FLinearColor::White);
    AddBox(FVector(0, 120, 150), FVector(100, 100, 100), FLinearColor::White);
    Left->GetStaticMeshComponent()->SetLightingChannels(false, true, false);
    auto* Lamp = World->SpawnActor<APointLight>(FVector(-200, 0, 150));
    Lamp->GetComponent()->SetIntensity(40.f);
    Lamp->GetComponent()->SetAttenuationRadius(800.f);
    // Without bloom, so no glow of the lit box spills over the other.
    TurnOffBloom();
    const FCapturedFrame Frame = Draw();
    const FRGB Unlit = Average(Frame, 0.37, 0.45, 0.42, 0.55);
    const FRGB Lit = Average(Frame, 0.58, 0.45, 0.63, 0.55);
    EXPECT_GT(Lit.R, 100);
    EXPECT_LT(Unlit.R, 20);
}

// A red lamp of the first channel and a green one of the second light a row of boxes of none, the
// first, the second and both: each box shows exactly the lamps it shares a channel with, whichever of
// the cells' tables (every light, only those of its channels, or none) it walks.
TEST_F(FRenderTest, BoxesOfEachChannelShowExactlyTheLampsTheyShareAChannelWith)
{
    const struct
    {
        const char* Which;
        bool bFirst, bSecond;
        double X;
    } Boxes[] = {{"the box of no channel", false, false, 0.228},
                 {"the first channel's box", true, false, 0.364},
                 {"the second channel's box", false, true, 0.5},
                 {"the box of both", true, true, 0.636}};
    for (const auto& Box : Boxes)
    {
        AddBox(FVector(0, (Box.X - 0.5) * 1100.0, 150), FVector(100, 100, 100), FLinearColor::White)
            ->GetStaticMeshComponent()
            ->SetLightingChannels(Box.bFirst, Box.bSecond, false);
    }
    for (const bool bFirst : {true, false})
    {
        UPointLightComponent* Lamp = World->SpawnActor<APointLight>(FVector(-250, 0, 150))->GetComponent();
        Lamp->SetIntensity(60.f);
        Lamp->SetAttenuationRadius(900.f);
        Lamp->SetLightColor(bFirst ? FLinearColor(1, 0, 0) : FLinearColor(0, 1, 0));
        Lamp->SetLightingChannels(bFirst, !bFirst, false);
    }
    TurnOffBloom();
    const FCapturedFrame Frame = Draw();
    for (const auto& Box : Boxes)
    {
        const FRGB Shown = Average(Frame, Box.X - 0.02, 0.45, Box.X + 0.02, 0.55);
        EXPECT_EQ(Shown.R > 60, Box.bFirst) << Box.Which << ": red " << Shown.R;
        EXPECT_EQ(Shown.G > 60, Box.bSecond) << Box.Which << ": green " << Shown.G;
        EXPECT_LT(std::min(Shown.R, Shown.G), Box.bFirst && Box.bSecond ? 255 : 10) << Box.Which;
    }
}

// Each colour of a lit floor is bright (over 60) or dark (under 5), as Lit says.
void ExpectColoursLit(const FRGB& Shown, const std::array<bool, 3>& Lit, const char* Which)
{
    const int32 Colours[3] = {Shown.R, Shown.G, Shown.B};
    for (int32 C = 0; C < 3; ++C)
    {
        if (Lit[C])
        {
            EXPECT_GT(Colours[C], 60) << Which << ", colour " << C;
        }
        else
        {
            EXPECT_LT(Colours[C], 5) << Which << ", colour " << C;
        }
    }
}

// Suns added one by one over a white floor seen from above: with none it stays dark, and each sun
// after lights it in its own colour, up to the fourth, unless it shares none of the floor's channels.
TEST_F(FRenderTest, EachSunUpToTheFourthAddsItsColourWhereItSharesAChannel)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    const struct
    {
        const char* Which;
        FLinearColor Colour;
        bool bFloorsChannel;
        // What the floor shows once this sun is up: red, green, blue.
        std::array<bool, 3> Lit;
    } Suns[] = {
        {"a red sun", FLinearColor(1, 0, 0), true, {true, false, false}},
        {"a blue sun of another channel", FLinearColor(0, 0, 1), false, {true, false, false}},
        {"a green sun", FLinearColor(0, 1, 0), true, {true, true, false}},
        {"a fourth sun, blue", FLinearColor(0, 0, 1), true, {true, true, true}},
    };
    const auto Floor = [&] { return Average(Draw(), 0.3, 0.3, 0.7, 0.7); };
    const FRGB Dark = Floor();
    EXPECT_LT(std::max({Dark.R, Dark.G, Dark.B}), 5) << "no sun";
    for (const auto& Sun : Suns)
    {
        UDirectionalLightComponent* Light =
            World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-90, 0, 0))->GetComponent();
        Light->SetIntensity(3.f);
        Light->SetLightColor(Sun.Colour);
        Light->SetLightingChannels(Sun.bFloorsChannel, !Sun.bFloorsChannel, false);
        ExpectColoursLit(Floor(), Sun.Lit, Sun.Which);
    }
}

// A floor of each channel mask, under suns whose channels interleave, shows exactly the colours of
// the suns it shares a channel with, and none of the others'.
TEST_F(FRenderTest, AFloorOfEachChannelMaskShowsOnlyTheSunsItSharesAChannelWith)
{
    AStaticMeshActor* Floor = AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    const struct
    {
        FLinearColor Colour;
        std::array<bool, 3> Channels;
    } Suns[] = {
        {FLinearColor(1, 0, 0), {true, false, false}},
        {FLinearColor(0, 1, 0), {false, true, false}},
        {FLinearColor(0, 0, 1), {true, false, true}},
    };
    for (const auto& Sun : Suns)
    {
        UDirectionalLightComponent* Light =
            World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-90, 0, 0))->GetComponent();
        Light->SetIntensity(3.f);
        Light->SetLightColor(Sun.Colour);
        Light->SetLightingChannels(Sun.Channels[0], Sun.Channels[1], Sun.Channels[2]);
    }
    const struct
    {
        const char* Which;
        std::array<bool, 3> Channels;
        // What the floor shows: red, green, blue.
        std::array<bool, 3> Lit;
    } Floors[] = {
        {"the first channel", {true, false, false}, {true, false, true}},
        {"the second channel", {false, true, false}, {false, true, false}},
        {"the third channel", {false, false, true}, {false, false, true}},
        {"the first two", {true, true, false}, {true, true, true}},
        {"the last two", {false, true, true}, {false, true, true}},
    };
    for (const auto& Case : Floors)
    {
        Floor->GetStaticMeshComponent()->SetLightingChannels(Case.Channels[0], Case.Channels[1],
                                                             Case.Channels[2]);
        ExpectColoursLit(Average(Draw(), 0.3, 0.3, 0.7, 0.7), Case.Lit, Case.Which);
    }
}

// The sun's shadow map: a floating box darkens the floor under it while it casts, also while it is
// kept out of the main pass, and leaves it lit once its shadow is off; the floor beside it is lit
// either way.
TEST_F(FRenderTest, ABoxInTheSunShadowsTheFloorUnderItOnlyWhileItCasts)
{
    AStaticMeshActor* Box = AddBoxInTheSun();
    // The floor's middle lies under the box; three metres to the side it is in the open.
    const FCapturedFrame Cast = Draw();
    const FRGB Under = Average(Cast, 0.48, 0.48, 0.52, 0.52);
    const FRGB Open = Average(Cast, 0.72, 0.48, 0.76, 0.52);
    EXPECT_GT(Open.G, 60);
    EXPECT_LT(Under.G, Open.G / 2);
    const FRGB Red = Average(Cast, 0.48, 0.06, 0.52, 0.12);
    EXPECT_GT(Red.R, Red.G + 60) << "the box stands there in the picture";
    // Kept out of the main and depth passes (as a figure under the side view's sprite), the box is
    // not drawn but its shadow stays.
    UStaticMeshComponent* Mesh = Box->GetStaticMeshComponent();
    Mesh->bRenderInMainPass = false;
    Mesh->bRenderInDepthPass = false;
    const FCapturedFrame Hidden = Draw();
    const FRGB Behind = Average(Hidden, 0.48, 0.06, 0.52, 0.12);
    EXPECT_LT(Behind.R, Behind.G + 20) << "the box is not drawn";
    EXPECT_LT(Average(Hidden, 0.48, 0.48, 0.52, 0.52).G, Open.G / 2) << "its shadow stays";
    Mesh->bRenderInMainPass = true;
    Mesh->bRenderInDepthPass = true;
    Mesh->SetCastShadow(false);
    const FCapturedFrame Plain = Draw();
    EXPECT_GT(Average(Plain, 0.48, 0.48, 0.52, 0.52).G, Open.G * 9 / 10);
    EXPECT_NEAR(Average(Plain, 0.72, 0.48, 0.76, 0.52).G, Open.G, 3);
}

// The shadow map only dims its sun's own light, so it is drawn only while a lit surface in view takes
// that light: a card facing the camera under a hidden box (kept out of the main pass, as a figure under
// the side view's sprite) shows the box's shadow with the sun in front; with the sun behind the card, or
// the card on a channel the sun leaves alone, no map is drawn and the card looks as it does when the
// box casts nothing.
// A software driver builds a lit program's code for the kind of texture on each of its units, so a view
// with no shadow (a side view) still reads a depth texture compared as a map is, and its programs are not
// built again when a cut to 3D brings the map.
TEST_F(FRenderTest, WithNoShadowALitFrameStillReadsADepthTextureAsAMapIsRead)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    World->SpawnActor<ASkyLight>();
    Draw();
    glActiveTexture(GL_TEXTURE15);
    GLint Bound = 0, Compare = 0, Format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
    ASSERT_NE(Bound, 0);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &Compare);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &Format);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(Compare, GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(Format, GL_DEPTH_COMPONENT24);
}

TEST_F(FRenderTest, TheShadowMapIsDrawnOnlyWhileALitSurfaceInViewTakesItsSunsLight)
{
    struct FCase
    {
        const char* Name;
        float SunYaw;
        bool bCardOnSunsChannel;
        bool bShadowShows;
    };
    const FCase Cases[] = {
        {"sun in front of the card", 0.f, true, true},
        {"sun behind the card", 180.f, true, false},
        {"card off the sun's channel", 0.f, false, false},
    };
    View.Location = FVector(-600, 0, 150);
    View.Rotation = FRotator(0, 0, 0);
    TurnOffBloom();
    auto* Card = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 150), FRotator(90, 0, 0));
    UStaticMeshComponent* CardMesh = Card->GetStaticMeshComponent();
    CardMesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"));
    Card->SetActorScale3D(FVector(4, 4, 1));
    CardMesh->CreateDynamicMaterialInstance(0, ShapeMaterial)
        ->SetVectorParameterValue("Color", FLinearColor::White);
    // The card casts too, so the map reaches as deep as the card.
    CardMesh->SetCastShadow(true);
    // Between the card and a sun in front, 30 degrees up: its shadow falls on the card's middle.
    AStaticMeshActor* Box = AddBox(FVector(-200, 0, 265), FVector(100, 100, 100), FLinearColor::White);
    UStaticMeshComponent* BoxMesh = Box->GetStaticMeshComponent();
    BoxMesh->bRenderInMainPass = false;
    BoxMesh->bRenderInDepthPass = false;
    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-30, 0, 0));
    Sun->GetComponent()->SetIntensity(5.f);
    for (const FCase& Case : Cases)
    {
        Sun->SetActorRotation(FRotator(-30, Case.SunYaw, 0));
        CardMesh->SetLightingChannels(Case.bCardOnSunsChannel, !Case.bCardOnSunsChannel, false);
        BoxMesh->SetCastShadow(false);
        const FCapturedFrame Open = Draw();
        BoxMesh->SetCastShadow(true);
        const FCapturedFrame Cast = Draw();
        const FRGB Middle = Average(Cast, 0.47, 0.45, 0.53, 0.55);
        const FRGB Lit = Average(Open, 0.47, 0.45, 0.53, 0.55);
        if (Case.bShadowShows)
        {
            EXPECT_GT(Renderer->GetStats().ShadowDraws, 0) << Case.Name;
            EXPECT_GT(Lit.G, 60) << Case.Name << ": the sun lights the card";
            EXPECT_LT(Middle.G, Lit.G / 2) << Case.Name << ": the box's shadow lies on it";
        }
        else
        {
            EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0) << Case.Name;
            EXPECT_EQ(Cast.Pixels, Open.Pixels) << Case.Name;
        }
    }
}

// Without a casting sun the map is drawn for the first point light that casts, looking down from it:
// a box under a hanging lamp shadows the floor below it only while the lamp casts, and the lamp's
// light round the shadow is left as it was.
TEST_F(FRenderTest, AHangingLampThatCastsShadowsTheFloorUnderABoxBelowIt)
{
    AddBoxOverAFloor();
    TurnOffBloom();
    auto* Lamp = World->SpawnActor<APointLight>(FVector(0, 0, 900));
    UPointLightComponent* Light = Lamp->GetComponent();
    Light->SetUseInverseSquaredFalloff(false);
    Light->SetLightFalloffExponent(2.2f);
    Light->SetAttenuationRadius(3000.f);
    Light->SetIntensity(5.f);
    Light->SetCastShadows(false);
    const FCapturedFrame Plain = Draw();
    Light->SetCastShadows(true);
    const FCapturedFrame Cast = Draw();
    const FRGB Under = Average(Cast, 0.48, 0.48, 0.52, 0.52);
    const FRGB Open = Average(Cast, 0.72, 0.48, 0.76, 0.52);
    EXPECT_GT(Open.G, 60);
    EXPECT_LT(Under.G, Open.G / 2);
    EXPECT_GT(Average(Plain, 0.48, 0.48, 0.52, 0.52).G, Open.G * 9 / 10);
    EXPECT_NEAR(Average(Plain, 0.72, 0.48, 0.76, 0.52).G, Open.G, 3);
}

// A red lamp that casts and a green one that does not hang at one place over a box: the floor under the
// box takes the green lamp's light alone, whichever of the two came first, and round it both.
TEST_F(FRenderTest, OnlyTheLampThatCastsIsShadowedWhereAnotherLampSharesItsCell)
{
    AddBoxOverAFloor();
    TurnOffBloom();
    auto Lamp = [&](const FLinearColor& Color, bool bCasts)
    {
        UPointLightComponent* Light = World->SpawnActor<APointLight>(FVector(0, 0, 900))->GetComponent();
        Light->SetLightColor(Color);
        Light->SetUseInverseSquaredFalloff(false);
        Light->SetLightFalloffExponent(2.2f);
        Light->SetAttenuationRadius(3000.f);
        Light->SetIntensity(5.f);
        Light->SetCastShadows(bCasts);
        return Light->GetOwner();
    };
    for (const bool bCasterFirst : {true, false})
    {
        AActor* First = Lamp(bCasterFirst ? FLinearColor::Red : FLinearColor::Green, bCasterFirst);
        AActor* Second = Lamp(bCasterFirst ? FLinearColor::Green : FLinearColor::Red, !bCasterFirst);
        const FCapturedFrame Frame = Draw();
        const FRGB Under = Average(Frame, 0.48, 0.48, 0.52, 0.52);
        const FRGB Open = Average(Frame, 0.72, 0.48, 0.76, 0.52);
        EXPECT_GT(Open.R, 60) << "caster first: " << bCasterFirst;
        EXPECT_GT(Open.G, 60) << "caster first: " << bCasterFirst;
        EXPECT_LT(Under.R, Open.R / 2) << "caster first: " << bCasterFirst;
        EXPECT_GT(Under.G, Open.G * 9 / 10) << "caster first: " << bCasterFirst;
        First->Destroy();
        Second->Destroy();
    }
}

// A tower behind the camera casts into the shadow map while the low sun behind it throws its shadow
// across the floor in view, and is left out of the map once the sun is in front.
TEST_F(FRenderTest, ACasterOutOfViewCastsOnlyWhileItsShadowFallsIntoTheView)
{
    ADirectionalLight* Sun =
        AddTowerInALowSun(FVector(-2600, 0, 1500), FVector(400, 400, 3000), FRotator(-30, 0, 0));
    View.Rotation = FRotator(-45, 0, 0);
    const FCapturedFrame Behind = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 2);
    const FRGB Shaded = Average(Behind, 0.48, 0.48, 0.52, 0.52);
    const FRGB Beside = Average(Behind, 0.2, 0.48, 0.24, 0.52);
    EXPECT_LT(Shaded.G, Beside.G / 2) << "the tower's shadow reaches the middle of the view";
    Sun->SetActorRotation(FRotator(-30, 180, 0));
    const FCapturedFrame InFront = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 1) << "only the floor casts";
    EXPECT_GT(Average(InFront, 0.48, 0.48, 0.52, 0.52).G, 40);
}

// Casters that stood still since the frame before keep their depth in the shadow map, so only what
// moved is drawn into it; a caster that moves takes its shadow along at once, and none stays behind.
TEST_F(FRenderTest, TheShadowMapKeepsStillCastersAndRedrawsOnesThatMove)
{
    AStaticMeshActor* Box = AddBoxInTheSun();
    // Across the middle of the picture, a metre of the floor is about 0.05 of its width.
    auto Shade = [](const FCapturedFrame& Frame, double X)
    { return Average(Frame, X - 0.02, 0.48, X + 0.02, 0.52).G; };
    Draw();
    const FCapturedFrame Drawn = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 2) << "both stood still once: drawn, then kept";
    const FCapturedFrame Kept = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0);
    EXPECT_EQ(Kept.Pixels, Drawn.Pixels) << "the kept depth shades as the drawn one did";
    EXPECT_LT(Shade(Kept, 0.5), Shade(Kept, 0.3) / 2);
    // The kept depth belongs to the world, not to the camera.
    View.Location = FVector(-800, 150, 800);
    const FCapturedFrame Panned = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0);
    EXPECT_LT(Shade(Panned, 0.425), Shade(Panned, 0.2) / 2) << "the shadow stays under the box";
    EXPECT_GT(Shade(Panned, 0.6), Shade(Panned, 0.2) * 9 / 10);
    View.Location = FVector(-800, 0, 800);

    // The box steps right a metre a frame: its shadow follows in the very frame it moves.
    for (int32 Step = 1; Step <= 3; ++Step)
    {
        Box->SetActorLocation(FVector(0, 100.0 * Step, 400));
        const FCapturedFrame Moved = Draw();
        EXPECT_EQ(Renderer->GetStats().ShadowDraws, Step == 1 ? 2 : 1)
            << "the floor anew once the box has left the still ones, then the box alone, at step " << Step;
        EXPECT_LT(Shade(Moved, 0.5 + 0.05 * Step), Shade(Moved, 0.3) / 2) << "step " << Step;
        EXPECT_GT(Shade(Moved, 0.5 + 0.05 * (Step - 2)), Shade(Moved, 0.3) * 9 / 10)
            << "no shadow is left where it stood, at step " << Step;
    }
    Draw();
    const FCapturedFrame Settled = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0) << "the box stands still again";
    EXPECT_LT(Shade(Settled, 0.65), Shade(Settled, 0.3) / 2);
    EXPECT_GT(Shade(Settled, 0.5), Shade(Settled, 0.3) * 9 / 10);
}

// Under a sun that holds, a still caster the view turns from stays in the kept depth: let out as its
// shadow falls away from the view and in again as the view comes back, it would have the whole map
// drawn again each time.
TEST_F(FRenderTest, AStillCasterTheViewTurnsFromKeepsItsDepthInTheMap)
{
    AddTowerInALowSun(FVector(-2600, 0, 200), FVector(400, 400, 400), FRotator(-30, 180, 0));
    View.Rotation = FRotator(-20, 180, 0);
    Draw();
    Draw();
    const FCapturedFrame Facing = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0) << "the floor and the box, kept";
    // Its shadow falls away from the view turned the other way: the box is left out of the frame's
    // casters, and the kept depth holds it.
    View.Rotation = FRotator(-20, 0, 0);
    Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0);
    View.Rotation = FRotator(-20, 180, 0);
    const FCapturedFrame Back = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0);
    EXPECT_EQ(Back.Pixels, Facing.Pixels) << "the box's shadow as it was";
}

// A mesh wholly outside the view costs no draw; one partly inside, or brought in by its bounds
// scale, is drawn.
TEST_F(FRenderTest, MeshesWhollyOutsideTheViewAreLeftOut)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    Draw();
    const int32 Seen = Renderer->GetStats().DrawCalls;
    // Behind the camera, and far off to its left.
    AddBox(FVector(-1400, 0, 150), FVector(100, 100, 100), FLinearColor(0.1f, 0.8f, 0.1f));
    AStaticMeshActor* Aside =
        AddBox(FVector(0, -1500, 150), FVector(100, 100, 100), FLinearColor(0.1f, 0.1f, 0.8f));
    Draw();
    EXPECT_EQ(Renderer->GetStats().DrawCalls, Seen);
    Aside->GetStaticMeshComponent()->SetBoundsScale(20.f);
    Draw();
    EXPECT_EQ(Renderer->GetStats().DrawCalls, Seen + 1);
}

// A long or flat mesh is held to its box, not to the sphere round it: a pole beside the view and a wide
// roof over it, whose spheres reach far into the picture, cost no draw; moved to reach the view's edge,
// each is drawn.
TEST_F(FRenderTest, ALongOrFlatMeshOutsideTheViewIsLeftOutThoughItsSphereReachesIn)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    Draw();
    const int32 Seen = Renderer->GetStats().DrawCalls;
    // From (-600, 0, 150) along X: the sides run at 45 degrees, the top and bottom at 0.5625 of the depth.
    const struct
    {
        const char* Which;
        FVector Location, Size;
        bool bDrawn;
    } Cases[] = {
        {"a pole beside the view", FVector(400, -1300, 150), FVector(20, 20, 3000), false},
        {"the pole at the view's edge", FVector(400, -1000, 150), FVector(20, 20, 3000), true},
        {"a roof over the view", FVector(400, 0, 1700), FVector(3000, 3000, 10), false},
        {"the roof at the view's top edge", FVector(400, 0, 1500), FVector(3000, 3000, 10), true},
    };
    for (const auto& Case : Cases)
    {
        AStaticMeshActor* Box = AddBox(Case.Location, Case.Size, FLinearColor(0.1f, 0.8f, 0.1f));
        Draw();
        EXPECT_EQ(Renderer->GetStats().DrawCalls, Seen + (Case.bDrawn ? 1 : 0)) << Case.Which;
        Box->Destroy();
    }
}

// A large mesh round the view (a creature under the set) sends only the runs of its triangles that the
// view reaches, in their order: here the front wall's two halves, whose runs lie either side of a wall
// behind the camera and one far off to its side. Its shadow, when it casts one, is the whole mesh's,
// drawn into the map in one draw of its own.
TEST_F(FRenderTest, AMeshRoundTheViewSendsOnlyTheRunsOfTrianglesTheViewReaches)
{
    AddSun();
    // Each wall is one run: Cells x Rows quads.
    const int32 Cells = 16, Rows = FGpuMesh::RunTriangles / (2 * Cells);
    ASSERT_EQ(2 * Cells * Rows, FGpuMesh::RunTriangles);
    std::vector<FVector> Positions, Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    // A wall of quads from Corner along U and V, facing along U x V.
    auto AddWall = [&](const FVector& Corner, const FVector& U, const FVector& V)
    {
        const FVector Facing = FVector::CrossProduct(U, V).GetSafeNormal();
        const uint32 First = static_cast<uint32>(Positions.size());
        for (int32 J = 0; J <= Rows; ++J)
        {
            for (int32 I = 0; I <= Cells; ++I)
            {
                const double Across = static_cast<double>(I) / Cells, Up = static_cast<double>(J) / Rows;
                Positions.push_back(Corner + U * Across + V * Up);
                Normals.push_back(Facing);
                UVs.push_back(FVector2D(Across, Up));
            }
        }
        for (int32 J = 0; J < Rows; ++J)
        {
            for (int32 I = 0; I < Cells; ++I)
            {
                const uint32 A = First + J * (Cells + 1) + I, B = A + 1, C = A + Cells + 1, D = C + 1;
                Indices.insert(Indices.end(), {A, B, D, A, D, C});
            }
        }
    };
    // The camera stands at (-600, 0, 150) looking along X; the front wall 1000 cm ahead faces it.
    AddWall(FVector(400, -400, -100), FVector(0, 0, 500), FVector(0, 400, 0));
    AddWall(FVector(-1500, -400, -100), FVector(0, 800, 0), FVector(0, 0, 500));
    AddWall(FVector(-500, 3000, -100), FVector(1000, 0, 0), FVector(0, 0, 500));
    AddWall(FVector(400, 0, -100), FVector(0, 0, 500), FVector(0, 400, 0));
    auto* Set = NewObject<UStaticMesh>();
    Set->SetGeometry(Positions, Normals, UVs, Indices);
    AStaticMeshActor* Actor = AddBox(FVector::ZeroVector, FVector(100), FLinearColor(0.8f, 0.05f, 0.05f));
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    Mesh->SetStaticMesh(Set);
    const struct
    {
        bool bCastShadow;
        int32 ShadowDraws;
    } Cases[] = {{false, 0}, {true, 1}};
    for (const auto& Case : Cases)
    {
        Mesh->SetCastShadow(Case.bCastShadow);
        const FCapturedFrame Frame = Draw();
        EXPECT_EQ(Renderer->GetStats().Triangles, 2 * FGpuMesh::RunTriangles) << Case.bCastShadow;
        EXPECT_EQ(Renderer->GetStats().ShadowDraws, Case.ShadowDraws) << Case.bCastShadow;
        // Both halves of the front wall show, one each side of the middle.
        for (const double X : {0.4, 0.6})
        {
            const FRGB Wall = Average(Frame, X - 0.02, 0.45, X + 0.02, 0.55);
            EXPECT_GT(Wall.R, Wall.G * 3) << X << " " << Case.bCastShadow;
        }
    }
    // A solid screen before the left half hides that half's run from the eye: only the right one is sent.
    Mesh->SetCastShadow(false);
    AStaticMeshActor* Screen =
        AddBox(FVector(300, -205, 150), FVector(20, 430, 560), FLinearColor(0.5f, 0.5f, 0.5f));
    const FCapturedFrame Screened = Draw();
    EXPECT_EQ(Renderer->GetStats().Triangles, FGpuMesh::RunTriangles + Cube->GetNumTriangles());
    const FRGB Right = Average(Screened, 0.58, 0.45, 0.62, 0.55);
    EXPECT_GT(Right.R, Right.G * 3);
    Screen->Destroy();

    // The runs' places are kept from frame to frame while the set stands still: moved, turned or given
    // another mesh, it sends the runs its new place and mesh bring into view.
    // The other mesh holds the same walls with their runs in another order: the same bounds.
    auto* Other = NewObject<UStaticMesh>();
    const size_t RunIndices = static_cast<size_t>(FGpuMesh::RunTriangles) * 3;
    std::vector<uint32> Reordered(Indices.begin() + RunIndices, Indices.end());
    Reordered.insert(Reordered.end(), Indices.begin(), Indices.begin() + RunIndices);
    Other->SetGeometry(Positions, Normals, UVs, Reordered);
    const struct
    {
        const char* Which;
        std::function<void()> Change;
        int32 Triangles;
    } Moves[] = {
        {"the set as it stood", [] {}, 2 * FGpuMesh::RunTriangles},
        {"moved aside", [&] { Actor->SetActorLocation(FVector(0, -3000, 0)); }, FGpuMesh::RunTriangles},
        {"moved back", [&] { Actor->SetActorLocation(FVector::ZeroVector); }, 2 * FGpuMesh::RunTriangles},
        // The wall behind the camera now stands ahead of it, and the front walls 200 cm before it, all of
        // one's run and a stretch of the other's in view.
        {"turned to face the other way", [&] { Actor->SetActorRotation(FRotator(0, 180, 0)); },
         2 * FGpuMesh::RunTriangles + FIndexRun::PartTriangles},
        {"turned back", [&] { Actor->SetActorRotation(FRotator(0, 0, 0)); }, 2 * FGpuMesh::RunTriangles},
        {"given the walls in another order", [&] { Mesh->SetStaticMesh(Other); },
         2 * FGpuMesh::RunTriangles},
        {"given its own again", [&] { Mesh->SetStaticMesh(Set); }, 2 * FGpuMesh::RunTriangles},
    };
    for (const auto& Move : Moves)
    {
        Move.Change();
        const FCapturedFrame Frame = Draw();
        EXPECT_EQ(Renderer->GetStats().Triangles, Move.Triangles) << Move.Which;
        // Standing where it stood, it shows both halves of the front wall.
        for (const double X : {0.4, 0.6})
        {
            const FRGB Wall = Average(Frame, X - 0.02, 0.45, X + 0.02, 0.55);
            EXPECT_TRUE(Move.Triangles != 2 * FGpuMesh::RunTriangles || Wall.R > Wall.G * 3)
                << Move.Which << " " << X;
        }
    }
}

// A part wholly behind a solid box (a wall, a slab) from the eye is left out of the view: it would
// shade no pixel. One that reaches past the wall's edge, one before it, and one behind a wall the eye
// stands too close to (where the near plane may cut the wall open) are drawn; the picture is the same
// with the hidden part as without it.
TEST_F(FRenderTest, APartWhollyBehindASolidBoxFromTheEyeIsLeftOutOfTheView)
{
    AddSun();
    const int64 BoxTriangles = 12;
    const struct
    {
        const char* Which;
        double WallX;
        FVector At;
        bool bDrawn;
    } Cases[] = {
        {"behind the wall", 0, FVector(300, 0, 150), false},
        {"past the wall's edge", 0, FVector(300, 600, 150), true},
        {"before the wall", 0, FVector(-200, 0, 150), true},
        {"behind a wall at the eye", -570, FVector(300, 0, 150), true},
    };
    for (const auto& Case : Cases)
    {
        AStaticMeshActor* Wall =
            AddBox(FVector(Case.WallX, 0, 150), FVector(20, 1000, 1000), FLinearColor(0.5f, 0.5f, 0.5f));
        const FCapturedFrame Without = Draw();
        const int64 WallAlone = Renderer->GetStats().Triangles;
        AStaticMeshActor* Box = AddBox(Case.At, FVector(300), FLinearColor(0.8f, 0.05f, 0.05f));
        const FCapturedFrame With = Draw();
        EXPECT_EQ(Renderer->GetStats().Triangles, WallAlone + (Case.bDrawn ? BoxTriangles : 0)) << Case.Which;
        if (!Case.bDrawn)
        {
            EXPECT_TRUE(With.Pixels == Without.Pixels) << Case.Which;
        }
        Box->Destroy();
        Wall->Destroy();
    }
}

// The basic cylinder and sphere hide what lies wholly behind their round solids from the eye, and only
// that: a part that their bounds' box would hide, seen past the curve of the side, is drawn, as is one
// over the top, and one over the ball that the cylinder's rim hides.
TEST_F(FRenderTest, APartWhollyBehindARoundShapeFromTheEyeIsLeftOutOfTheView)
{
    AddSun();
    const int64 BoxTriangles = 12;
    const struct
    {
        const char* Which;
        FVector At;
        double Size;
        bool bDrawnPastCylinder;
        bool bDrawnPastBall;
    } Cases[] = {
        {"behind the middle", FVector(300, 0, 150), 60, false, false},
        {"behind the bounds' corner, past the curve", FVector(600, 516, 150), 20, true, true},
        {"over the top", FVector(300, 0, 500), 60, true, true},
        {"under the cylinder's rim, over the ball", FVector(600, 0, 408), 20, false, true},
    };
    for (const char* Shape : {"/Engine/BasicShapes/Cylinder", "/Engine/BasicShapes/Sphere"})
    {
        const bool bBall = std::string(Shape).find("Sphere") != std::string::npos;
        // 4 m across and 2 m tall, its middle at the eye's height, 6 m ahead.
        AStaticMeshActor* Pillar =
            AddBox(FVector(0, 0, 150), FVector(400, 400, 200), FLinearColor(0.5f, 0.5f, 0.5f));
        Pillar->GetStaticMeshComponent()->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, Shape));
        const FCapturedFrame Without = Draw();
        const int64 PillarAlone = Renderer->GetStats().Triangles;
        for (const auto& Case : Cases)
        {
            const bool bDrawn = bBall ? Case.bDrawnPastBall : Case.bDrawnPastCylinder;
            AStaticMeshActor* Box = AddBox(Case.At, FVector(Case.Size), FLinearColor(0.8f, 0.05f, 0.05f));
            const FCapturedFrame With = Draw();
            EXPECT_EQ(Renderer->GetStats().Triangles, PillarAlone + (bDrawn ? BoxTriangles : 0))
                << Shape << ": " << Case.Which;
            EXPECT_EQ(With.Pixels == Without.Pixels, !bDrawn) << Shape << ": " << Case.Which;
            Box->Destroy();
        }
        Pillar->Destroy();
    }
}

TEST_F(FRenderTest, AFloorThatHidesWhatLiesUnderItLeavesOutOnlyTheRunsWhollyInItsShadowFromTheEye)
{
    AddSun();
    // Two flat sheets 3 m under a floor 30 m across, each one run, facing up: one under the floor's
    // middle, one reaching out past its edge, where it shows beside the floor from above.
    const int32 Cells = 16, Rows = FGpuMesh::RunTriangles / (2 * Cells);
    std::vector<FVector> Positions, Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    for (const double X0 : {-400.0, 1200.0})
    {
        const uint32 First = static_cast<uint32>(Positions.size());
        for (int32 J = 0; J <= Rows; ++J)
        {
            for (int32 I = 0; I <= Cells; ++I)
            {
                Positions.push_back(FVector(X0 + 1200.0 * I / Cells, -400.0 + 800.0 * J / Rows, -300));
                Normals.push_back(FVector(0, 0, 1));
                UVs.push_back(FVector2D(static_cast<double>(I) / Cells, static_cast<double>(J) / Rows));
            }
        }
        for (int32 J = 0; J < Rows; ++J)
        {
            for (int32 I = 0; I < Cells; ++I)
            {
                const uint32 A = First + J * (Cells + 1) + I, B = A + 1, C = A + Cells + 1, D = C + 1;
                Indices.insert(Indices.end(), {A, B, D, A, D, C});
            }
        }
    }
    auto* Sheets = NewObject<UStaticMesh>();
    Sheets->SetGeometry(Positions, Normals, UVs, Indices);
    AddBox(FVector::ZeroVector, FVector(100), FLinearColor(0.8f, 0.05f, 0.05f))
        ->GetStaticMeshComponent()
        ->SetStaticMesh(Sheets);
    // The floor: a square sheet 30 m across at 0, facing up (a solid box would hide the sheets by itself).
    auto* Square = NewObject<UStaticMesh>();
    Square->SetGeometry({FVector(-1500, -1500, 0), FVector(1500, -1500, 0), FVector(-1500, 1500, 0),
                         FVector(1500, 1500, 0)},
                        std::vector<FVector>(4, FVector(0, 0, 1)),
                        {FVector2D(0, 0), FVector2D(1, 0), FVector2D(0, 1), FVector2D(1, 1)},
                        {0, 1, 3, 0, 3, 2});
    UStaticMeshComponent* Floor =
        AddBox(FVector::ZeroVector, FVector(100), FLinearColor(0.8f, 0.8f, 0.8f))->GetStaticMeshComponent();
    Floor->SetStaticMesh(Square);
    const int32 FloorTriangles = 2, Run = FGpuMesh::RunTriangles;
    const struct
    {
        const char* Name;
        float Radius;
        FVector Eye;
        float Pitch;
        int32 Triangles;
    } Cases[] = {
        {"nothing hides", 0.f, FVector(-800, 0, 800), -30.f, FloorTriangles + 2 * Run},
        {"seen from above", 1500.f, FVector(-800, 0, 800), -30.f, FloorTriangles + Run},
        {"seen from under the floor", 1500.f, FVector(-800, 0, -1500), 45.f, FloorTriangles + 2 * Run},
        {"a disc too small for either", 600.f, FVector(-800, 0, 800), -30.f, FloorTriangles + 2 * Run},
    };
    std::vector<FCapturedFrame> Pictures;
    for (const auto& Case : Cases)
    {
        Floor->OccluderRadius = Case.Radius;
        View.Location = Case.Eye;
        View.Rotation = FRotator(Case.Pitch, 0, 0);
        Pictures.push_back(Draw());
        EXPECT_EQ(Renderer->GetStats().Triangles, Case.Triangles) << Case.Name;
    }
    // What is left out is what the floor hid: the picture to the bit, and the sheet past the edge shows.
    EXPECT_TRUE(Pictures[1].Pixels == Pictures[0].Pixels);
    EXPECT_TRUE(Pictures[3].Pixels == Pictures[0].Pixels);
    EXPECT_TRUE(std::any_of(Pictures[1].Pixels.begin(), Pictures[1].Pixels.end(),
                            [](const FColor& C) { return C.R > 3 * C.G + 10; }));
}

// The far mesh here is the cube stretched three times across and the farthest five times, so the
// picture beside the box says which of the three was drawn.
TEST_F(FRenderTest, APartDrawsItsFarMeshOnlyWhileItSpansFewerPixelsThanItsLimit)
{
    AddSun();
    TurnOffBloom();
    auto Stretched = [this](double Across)
    {
        auto* Mesh = NewObject<UStaticMesh>();
        std::vector<FVector> Wide = Cube->GetPositions();
        for (FVector& P : Wide)
        {
            P.Y *= Across;
        }
        Mesh->SetGeometry(Wide, Cube->GetNormals(), Cube->GetUVs(), Cube->GetIndices());
        return Mesh;
    };
    UStaticMesh* Far = Stretched(3);
    UStaticMesh* Farthest = Stretched(5);
    // 1500 cm ahead, the 100 cm box's bounding sphere (radius 50 * sqrt 3) spans this many pixels.
    const double Span = 50.0 * std::sqrt(3.0) * Width / 1500.0;
    AStaticMeshActor* Box = AddBox(FVector(900, 0, 150), FVector(100), FLinearColor(0.8f, 0.05f, 0.05f));
    struct FCase
    {
        double BelowPixels;
        bool bFarMesh;
        double FarthestBelowPixels;
        int32 Drawn; // 0 the mesh, 1 the far mesh, 2 the farthest
    } const Cases[] = {{2 * Span, true, 0, 1},          {0.5 * Span, true, 0, 0},
                       {2 * Span, false, 0, 0},         {4 * Span, true, 2 * Span, 2},
                       {4 * Span, true, 0.5 * Span, 1}, {0.5 * Span, true, 2 * Span, 0},
                       {2 * Span, false, 4 * Span, 0}};
    for (const FCase& Case : Cases)
    {
        UStaticMeshComponent* Part = Box->GetStaticMeshComponent();
        Part->SetFarMesh(Case.bFarMesh ? Far : nullptr, static_cast<float>(Case.BelowPixels));
        Part->SetFarthestMesh(Farthest, static_cast<float>(Case.FarthestBelowPixels));
        const FCapturedFrame Frame = Draw();
        // The box reaches 1.7 % of the width out from the centre; the far one 5 %, the farthest 8.3 %.
        const auto Red = [&Frame](double X0, double X1)
        {
            const FRGB C = Average(Frame, X0, 0.48, X1, 0.52);
            return C.R > C.G * 3;
        };
        SCOPED_TRACE(testing::Message()
                     << Case.BelowPixels << " " << Case.bFarMesh << " " << Case.FarthestBelowPixels);
        EXPECT_TRUE(Red(0.49, 0.51));
        EXPECT_EQ(Red(0.535, 0.545), Case.Drawn >= 1);
        EXPECT_EQ(Red(0.565, 0.575), Case.Drawn == 2);
    }
}

// The camera's saturation wins over a volume's; a camera weight of 0 leaves the volume's alone.
TEST_F(FRenderTest, TheCameraDrainsTheColourOverTheVolumes)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    Volume->Settings.bOverride_ColorSaturation = true;
    Volume->Settings.ColorSaturation = FVector4(1, 1, 1, 1);
    View.PostProcessSettings.bOverride_ColorSaturation = true;
    View.PostProcessSettings.ColorSaturation = FVector4(0.5, 0.5, 0.5, 0);
    const std::pair<float, bool> Cases[] = {{0.f, false}, {1.f, true}};
    for (const auto& [Weight, bDrained] : Cases)
    {
        View.PostProcessBlendWeight = Weight;
        const FRGB Box = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
        EXPECT_GT(Box.R, 40) << Weight;
        if (bDrained)
        {
            EXPECT_LE(std::abs(Box.R - Box.G), 3) << "the scale over all channels takes it to grey";
            EXPECT_GT(Box.G, 25);
        }
        else
        {
            EXPECT_GT(Box.R, Box.G * 3);
        }
    }
}

TEST_F(FRenderTest, DozensOfLightsAddUpAndEachStopsAtItsRadius)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    for (int32 I = 0; I < 40; ++I)
    {
        // A row of small lights along the view's right edge only.
        auto* Lamp = World->SpawnActor<APointLight>(FVector(-900 + I * 45, 1200, 60));
        Lamp->GetComponent()->SetIntensity(300.f);
        Lamp->GetComponent()->SetAttenuationRadius(300.f);
    }
    const FCapturedFrame Frame = Draw();
    const FRGB Right = Average(Frame, 0.8, 0.3, 0.95, 0.7);
    const FRGB Left = Average(Frame, 0.05, 0.3, 0.2, 0.7);
    EXPECT_GT(Right.R, 60);
    EXPECT_LT(Left.R, 5);
}

// A light turned down to black lights nothing: the picture is the one drawn without it, to the bit, and
// the frame walks only the lights that shine. A black sun that casts first keeps the shadow to itself,
// as it did while it was walked, so the bright sun after it still casts none.
TEST_F(FRenderTest, ALightTurnedDownToBlackLeavesThePictureAsWithoutIt)
{
    AStaticMeshActor* Box = AddBoxInTheSun();
    Box->GetStaticMeshComponent()->SetLightingChannels(true, true, false);
    TurnOffBloom();
    auto* Lamp = World->SpawnActor<APointLight>(FVector(-200, 0, 450));
    Lamp->GetComponent()->SetIntensity(60.f);
    Lamp->GetComponent()->SetAttenuationRadius(900.f);
    Lamp->GetComponent()->SetCastShadows(false);
    Draw();
    const FCapturedFrame Without = Draw();
    const int32 Shining = Renderer->GetStats().Lights;
    const struct
    {
        const char* Which;
        std::function<ULightComponent*()> Spawn;
        float Intensity;
        FLinearColor Colour;
    } Cases[] = {
        {"a point light",
         [&] { return World->SpawnActor<APointLight>(FVector(100, 0, 300))->GetComponent(); }, 0.f,
         FLinearColor::White},
        {"a spot light",
         [&]
         { return World->SpawnActor<ASpotLight>(FVector(0, 0, 700), FRotator(-90, 0, 0))->GetComponent(); },
         0.f, FLinearColor::White},
        {"a sun after the one that casts",
         [&] { return World->SpawnActor<ADirectionalLight>(FVector(0, 0, 900))->GetComponent(); }, 0.f,
         FLinearColor::White},
        {"a bright light of black",
         [&] { return World->SpawnActor<APointLight>(FVector(0, 150, 500))->GetComponent(); }, 80.f,
         FLinearColor::Black},
    };
    for (const auto& Case : Cases)
    {
        ULightComponent* Dark = Case.Spawn();
        Dark->SetIntensity(Case.Intensity);
        Dark->SetLightColor(Case.Colour);
        if (auto* Point = Cast<UPointLightComponent>(Dark))
        {
            Point->SetAttenuationRadius(1200.f);
        }
        const FCapturedFrame With = Draw();
        EXPECT_EQ(With.Pixels, Without.Pixels) << Case.Which;
        EXPECT_EQ(Renderer->GetStats().Lights, Shining) << Case.Which;
        Dark->GetOwner()->Destroy();
    }

    // The sun spawned first claims the shadow; once it is black, neither sun shadows the floor.
    for (ADirectionalLight* Sun : World->GetActorsOfClass<ADirectionalLight>())
    {
        Sun->Destroy();
    }
    auto* Black = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-60, 0, 0));
    Black->GetComponent()->SetIntensity(0.f);
    auto* Bright = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-90, 0, 0));
    Bright->GetComponent()->SetIntensity(5.f);
    const FCapturedFrame Claimed = Draw();
    Black->Destroy();
    Bright->GetComponent()->SetCastShadows(false);
    EXPECT_EQ(Claimed.Pixels, Draw().Pixels)
        << "the bright sun casts no shadow behind a black one that casts";
}

// The lights' table is a buffer of 1024 texels at first that grows by doubling, three texels a light: a
// light whose texels start past its first size, or fall well past it, lights its foot as brightly as the
// first light of the table does. A driver without images reads the table from a texture 1024 texels a
// row, where those lights start the second row: the same picture.
TEST_F(FRenderTest, LightsPastTheLightTablesFirstSizeLightAsTheFirstDoes)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    auto Lamp = [&](const FVector& At, float Intensity, float Radius)
    {
        auto* Light = World->SpawnActor<APointLight>(At)->GetComponent();
        Light->SetIntensity(Intensity);
        Light->SetAttenuationRadius(Radius);
    };
    // The first of the table, on the left; then faint specks in one corner fill its first size.
    Lamp(FVector(0, -900, 60), 300.f, 300.f);
    for (int32 I = 1; I < 341; ++I)
    {
        Lamp(FVector(-1300 + (I % 20) * 8, 1300 + (I / 20) * 8, 20), 0.01f, 5.f);
    }
    // Index 341 starts past it (texel 1023 is the last of the first size); 500 lies well past it.
    Lamp(FVector(0, 0, 60), 300.f, 300.f);
    for (int32 I = 342; I < 500; ++I)
    {
        Lamp(FVector(1300 - (I % 20) * 8, -1300 + (I / 20) * 8, 20), 0.01f, 5.f);
    }
    Lamp(FVector(0, 900, 60), 300.f, 300.f);
    const FCapturedFrame Frame = Draw();
    const double First = Average(Frame, 0.185, 0.47, 0.215, 0.53).R;
    EXPECT_GT(First, 40);
    const struct
    {
        const char* Which;
        double X;
    } Cases[] = {{"the second row's first light", 0.5}, {"a light far into the second row", 0.8}};
    for (const auto& Case : Cases)
    {
        EXPECT_NEAR(Average(Frame, Case.X - 0.015, 0.47, Case.X + 0.015, 0.53).R, First, 4) << Case.Which;
    }
    // Between the feet the floor stays dark: each light lights only its own.
    EXPECT_LT(Average(Frame, 0.335, 0.47, 0.365, 0.53).R, First * 0.5);

    const FConsoleSetting Images("r.DataImages", "0");
    Renderer = std::make_unique<FRenderer>();
    ASSERT_TRUE(Renderer->Initialize());
    EXPECT_TRUE(Draw().Pixels == Frame.Pixels) << "the lights read from textures light as from images";
}

// A still view over still lights keeps the light cells it sent last frame. Whatever of the lights, the
// surfaces' channels or the view changes between two frames, the second draws as a renderer drawing that
// world for the first time, with the cells sent from either kind of data store.
TEST_F(FRenderTest, AStillViewDrawsWhateverChangedInItsLightsAsAFirstFrameWould)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    AStaticMeshActor* Box = AddBox(FVector(0, 0, 60), FVector(150, 150, 100), FLinearColor(0.2f, 0.6f, 0.9f));
    Box->GetStaticMeshComponent()->SetLightingChannels(true, true, false);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    auto* Lamp = World->SpawnActor<APointLight>(FVector(-300, -200, 300));
    Lamp->GetComponent()->SetIntensity(300.f);
    Lamp->GetComponent()->SetAttenuationRadius(600.f);
    Lamp->GetComponent()->SetCastShadows(false);
    auto* Spot = World->SpawnActor<ASpotLight>(FVector(300, 300, 500), FRotator(-90, 0, 0));
    USpotLightComponent* Cone = Cast<USpotLightComponent>(Spot->GetComponent());
    ASSERT_NE(Cone, nullptr);
    Cone->SetIntensity(600.f);
    Cone->SetAttenuationRadius(1200.f);
    Cone->SetOuterConeAngle(30.f);
    Cone->SetCastShadows(false);
    Cone->SetLightingChannels(false, true, false);
    APointLight* More = nullptr;
    // Each change is made twice, once a round, to a value other than the one it had.
    int32 Round = 0;
    const struct
    {
        const char* Which;
        std::function<void()> Change;
    } Cases[] = {
        {"the lamp moved",
         [&] { Lamp->SetActorLocation(Round == 0 ? FVector(-200, -100, 300) : FVector(-250, -50, 300)); }},
        {"the lamp's colour",
         [&]
         {
             Lamp->GetComponent()->SetLightColor(Round == 0 ? FLinearColor(1.f, 0.3f, 0.1f)
                                                            : FLinearColor(0.2f, 1.f, 0.4f));
         }},
        {"the lamp's reach", [&] { Lamp->GetComponent()->SetAttenuationRadius(Round == 0 ? 420.f : 520.f); }},
        {"the spot turned",
         [&] { Spot->SetActorRotation(Round == 0 ? FRotator(-70, 200, 0) : FRotator(-80, 160, 0)); }},
        {"the spot's cone", [&] { Cone->SetOuterConeAngle(Round == 0 ? 18.f : 24.f); }},
        {"the spot's channels", [&] { Cone->SetLightingChannels(Round == 0, Round == 1, false); }},
        {"the box's channels",
         [&] { Box->GetStaticMeshComponent()->SetLightingChannels(Round == 1, true, false); }},
        {"a lamp more",
         [&]
         {
             More = World->SpawnActor<APointLight>(FVector(300, -300, 80));
             More->GetComponent()->SetIntensity(200.f);
             More->GetComponent()->SetAttenuationRadius(500.f);
         }},
        {"that lamp gone", [&] { More->Destroy(); }},
        {"the view moved a little", [&] { View.Location.X += 40; }},
        {"the view narrowed", [&] { View.FOV = Round == 0 ? 75.f : 60.f; }},
    };
    for (const char* Images : {"1", "0"})
    {
        const FConsoleSetting Setting("r.DataImages", Images);
        Renderer = std::make_unique<FRenderer>();
        ASSERT_TRUE(Renderer->Initialize());
        Draw();
        for (const auto& Case : Cases)
        {
            const FCapturedFrame Before = Draw();
            Case.Change();
            const FCapturedFrame After = Draw();
            EXPECT_NE(After.Pixels, Before.Pixels) << Case.Which << " changes the picture";
            Renderer = std::make_unique<FRenderer>();
            ASSERT_TRUE(Renderer->Initialize());
            EXPECT_TRUE(Draw().Pixels == After.Pixels) << Case.Which << ", data images " << Images;
        }
        ++Round;
    }
}

// Seen from above: small lamps low over the floor, their feet overlapping so that neighbouring pixels of
// one cell are lit by different few of them, and lamps hovering in the same cells whose reach ends short
// of the floor. Each pixel adds up the lamps that reach it in the lights' order whatever else its cell
// lists, so the hovering lamps leave the picture as it was, to the bit, wherever they stand in that
// order: before the lamps that light, between each two, after them.
TEST_F(FRenderTest, LampsThatReachNoPixelOfACellLeaveItsPictureToTheBit)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    std::vector<AActor*> Lamps;
    auto Lamp = [&](const FVector& At, float Intensity, float Radius)
    {
        auto* Light = World->SpawnActor<APointLight>(At);
        Light->GetComponent()->SetIntensity(Intensity);
        Light->GetComponent()->SetAttenuationRadius(Radius);
        Lamps.push_back(Light);
    };
    // 'L' a lamp 40 cm up reaching 110 cm, its foot about 5 pixels round; 'H' a bright one hovering
    // 130 cm up, its reach ending 15 cm over the floor, within the depth of the floor's cells.
    auto Place = [&](const char* Order)
    {
        for (AActor* Old : Lamps)
        {
            Old->Destroy();
        }
        Lamps.clear();
        int32 Lit = 0, Hovering = 0;
        for (const char* C = Order; *C; ++C)
        {
            if (*C == 'L')
            {
                Lamp(FVector(-70 + 70 * (Lit % 3), -70 + 70 * (Lit / 3), 40), 20.f, 110.f);
                ++Lit;
            }
            else
            {
                Lamp(FVector(-100 + 50 * (Hovering % 5), -100 + 50 * (Hovering / 5), 130), 500.f, 110.f);
                ++Hovering;
            }
        }
        return Draw();
    };
    const FCapturedFrame Alone = Place("LLLLLLLLL");
    EXPECT_GT(Average(Alone, 0.47, 0.45, 0.53, 0.55).R, 40);
    EXPECT_LT(Average(Alone, 0.05, 0.1, 0.2, 0.3).R, 5);
    const struct
    {
        const char* Which;
        const char* Order;
    } Cases[] = {{"before", "HHHHLLLLLLLLL"}, {"between", "LHLHLHLHLHLHLHLHL"}, {"after", "LLLLLLLLLHHHH"}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Place(Case.Order).Pixels, Alone.Pixels) << "hovering lamps " << Case.Which;
    }
}

// Seen from above: a spot lights the floor under it and stops at its cone, where a point light as
// high and as far reaching still lights the floor as far from its foot.
TEST_F(FRenderTest, ASpotStopsAtItsConeWhereAPointLightReachesOn)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    auto* Spot = World->SpawnActor<ASpotLight>(FVector(0, -600, 400), FRotator(-90, 0, 0));
    Spot->GetComponent()->SetIntensity(150.f);
    Spot->GetComponent()->SetAttenuationRadius(1500.f);
    Spot->GetComponent()->SetInnerConeAngle(15.f);
    Spot->GetComponent()->SetOuterConeAngle(25.f);
    auto* Lamp = World->SpawnActor<APointLight>(FVector(0, 900, 400));
    Lamp->GetComponent()->SetIntensity(150.f);
    Lamp->GetComponent()->SetAttenuationRadius(1000.f);
    // Without bloom, so the bright foot's glow does not spill past the cone.
    TurnOffBloom();
    const FCapturedFrame Frame = Draw();
    // Across the picture 1500 cm either side: the spot's foot at 0.3 (its outer cone meets the floor
    // 184 cm round it), 400 cm from it at 0.433; the point light's foot at 0.8, 400 cm from it at 0.667.
    const FRGB UnderSpot = Average(Frame, 0.29, 0.47, 0.31, 0.53);
    const FRGB PastCone = Average(Frame, 0.42, 0.47, 0.445, 0.53);
    const FRGB PastLampFoot = Average(Frame, 0.655, 0.47, 0.68, 0.53);
    EXPECT_GT(UnderSpot.R, 80);
    EXPECT_LT(PastCone.R, 5);
    EXPECT_GT(PastLampFoot.R, 20);
}

// Seen from above: a point and a spot light of each falloff in a row, each reaching its neighbours'
// feet, so the cells under them list lights of several kinds together. At 1.5 m over the floor an
// exponent of 16 over a 13 m radius leaves 0.807 of a light, the inverse square 0.444, so at these
// intensities every foot is as bright as the others; each dims when its own light goes dark and
// hardly when another does: no light is read with another kind's maths or in another's place.
TEST_F(FRenderTest, PointAndSpotLightsOfBothFalloffsShareACellAndEachLightsItsOwnFoot)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    struct FKind
    {
        bool bSpot;
        bool bInverseSquare;
        float Intensity;
    };
    // Along the picture's width (3000 cm at the floor), 600 cm apart.
    const FKind Kinds[] = {{true, false, 0.6f}, {false, true, 1.09f}, {true, true, 1.09f}, {false, false, 0.6f}};
    std::vector<UPointLightComponent*> Lights;
    for (int32 K = 0; K < 4; ++K)
    {
        const FVector At(0, -900 + 600 * K, 150);
        UPointLightComponent* Light =
            Kinds[K].bSpot ? static_cast<UPointLightComponent*>(
                                 World->SpawnActor<ASpotLight>(At, FRotator(-90, 0, 0))->GetComponent())
                           : World->SpawnActor<APointLight>(At)->GetComponent();
        if (Kinds[K].bSpot)
        {
            auto* Spot = static_cast<USpotLightComponent*>(Light);
            Spot->SetInnerConeAngle(35.f);
            Spot->SetOuterConeAngle(50.f);
        }
        Light->SetAttenuationRadius(1300.f);
        Light->SetUseInverseSquaredFalloff(Kinds[K].bInverseSquare);
        Light->SetLightFalloffExponent(16.f);
        Light->SetIntensity(Kinds[K].Intensity);
        Lights.push_back(Light);
    }
    auto Feet = [&]
    {
        const FCapturedFrame Frame = Draw();
        std::array<float, 4> Out{};
        for (int32 K = 0; K < 4; ++K)
        {
            const double X = 0.2 + 0.2 * K;
            Out[K] = static_cast<float>(Average(Frame, X - 0.015, 0.47, X + 0.015, 0.53).R);
        }
        return Out;
    };
    const std::array<float, 4> All = Feet();
    EXPECT_GT(All[0], 60);
    for (int32 K = 1; K < 4; ++K)
    {
        EXPECT_NEAR(All[K], All[0], 6) << "light " << K;
    }
    for (int32 Dark = 0; Dark < 4; ++Dark)
    {
        Lights[Dark]->SetIntensity(0.f);
        const std::array<float, 4> Without = Feet();
        Lights[Dark]->SetIntensity(Kinds[Dark].Intensity);
        for (int32 K = 0; K < 4; ++K)
        {
            if (K == Dark)
            {
                EXPECT_LT(Without[K], All[K] * 0.4f) << "light " << K << " dark";
            }
            else
            {
                EXPECT_GT(Without[K], All[K] * 0.7f) << "light " << K << " with light " << Dark << " dark";
            }
        }
    }
}

// Seen from above: a lamp far under the floor reaches every cell of the picture, and a slab on the floor
// tilted toward it by each of the table's angles. A face turned up need not walk such a light at all,
// but a slab tilted enough to face the lamp must still be lit by it, and the lamp over the floor in the
// same cells still lights the floor: leaving the low lamp out of a cell's loop changes no face it lights.
TEST_F(FRenderTest, ALampUnderTheFloorLightsOnlyTheFacesTurnedTowardIt)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    auto* Low = World->SpawnActor<APointLight>(FVector(0, -1200, -300));
    Low->GetComponent()->SetAttenuationRadius(3000.f);
    Low->GetComponent()->SetIntensity(400.f);
    auto* Over = World->SpawnActor<APointLight>(FVector(0, -600, 300));
    Over->GetComponent()->SetAttenuationRadius(900.f);
    Over->GetComponent()->SetIntensity(40.f);
    // Tilted about the view's up-down axis of the picture, its face toward the low lamp's side.
    AStaticMeshActor* Slab = AddBox(FVector(0, 600, 150), FVector(500, 500, 20), FLinearColor::White);
    struct FCase
    {
        float Tilt;
        bool bLitByLow;
    };
    const FCase Cases[] = {{0.f, false}, {30.f, true}, {70.f, true}};
    auto Read = [&](double X)
    {
        const FCapturedFrame Frame = Draw();
        return static_cast<float>(Average(Frame, X - 0.02, 0.47, X + 0.02, 0.53).R);
    };
    for (const FCase& Case : Cases)
    {
        Slab->SetActorRotation(FRotator(0, 0, -Case.Tilt));
        Low->GetComponent()->SetIntensity(400.f);
        const float SlabWith = Read(0.7), FloorWith = Read(0.3);
        Low->GetComponent()->SetIntensity(0.f);
        const float SlabWithout = Read(0.7), FloorWithout = Read(0.3);
        if (Case.bLitByLow)
        {
            EXPECT_GT(SlabWith, SlabWithout + 10) << "tilt " << Case.Tilt;
        }
        else
        {
            EXPECT_NEAR(SlabWith, SlabWithout, 1) << "tilt " << Case.Tilt;
        }
        EXPECT_GT(FloorWith, 40) << "tilt " << Case.Tilt;
        EXPECT_NEAR(FloorWith, FloorWithout, 1) << "tilt " << Case.Tilt;
    }
}

// Seen from aside, a spot slanting across the view lights the floor where its cone meets it, in the
// middle of the picture, and only there: the cells the cone passes through keep it, those beside it do not.
TEST_F(FRenderTest, ASpotSlantingAcrossTheViewLightsTheFloorAtItsFoot)
{
    AddBox(FVector(0, 0, -10), FVector(6000, 6000, 20), FLinearColor::White);
    View.Location = FVector(-1500, 0, 600);
    View.Rotation = FRotator(-20, 0, 0);
    const FVector From(100, -900, 700), Foot(300, 0, 0);
    auto* Spot = World->SpawnActor<ASpotLight>(From, (Foot - From).Rotation());
    Spot->GetComponent()->SetIntensity(400.f);
    Spot->GetComponent()->SetAttenuationRadius(2500.f);
    Spot->GetComponent()->SetInnerConeAngle(8.f);
    Spot->GetComponent()->SetOuterConeAngle(14.f);
    TurnOffBloom();
    const FCapturedFrame Frame = Draw();
    EXPECT_GT(Average(Frame, 0.44, 0.4, 0.56, 0.5).R, 60);
    EXPECT_LT(Average(Frame, 0.1, 0.6, 0.25, 0.9).R, 5);
    EXPECT_LT(Average(Frame, 0.75, 0.2, 0.95, 0.5).R, 5);
}

// A light whose centre lies outside the picture still lights the floor it reaches at the picture's
// edge: the lights are sorted into screen cells by their reach, not by where their centres are.
TEST_F(FRenderTest, ALightBeyondTheEdgeOfThePictureLightsTheFloorItReaches)
{
    AddBox(FVector(0, 0, 0), FVector(4000, 4000, 10), FLinearColor::White);
    View.Location = FVector(0, 0, 1500);
    View.Rotation = FRotator(-90, 0, 0);
    auto* Lamp = World->SpawnActor<APointLight>(FVector(-300, 1900, 300));
    Lamp->GetComponent()->SetIntensity(3000.f);
    Lamp->GetComponent()->SetAttenuationRadius(900.f);
    const FCapturedFrame Frame = Draw();
    EXPECT_GT(Average(Frame, 0.95, 0.3, 0.99, 0.6).R, 20);
    EXPECT_LT(Average(Frame, 0.4, 0.3, 0.6, 0.7).R, 5);
}

TEST_F(FRenderTest, OwnerNoSeeHidesFromTheOwnersViewOnly)
{
    AStaticMeshActor* Box = AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0, 0.8f, 0));
    World->SpawnActor<ASkyLight>();
    AddSun();
    Box->GetStaticMeshComponent()->SetOwnerNoSee(true);
    EXPECT_GT(Average(Draw(), 0.45, 0.45, 0.55, 0.55).G, 40);
    ViewOwner = Box;
    EXPECT_LT(Average(Draw(), 0.45, 0.45, 0.55, 0.55).G, 10);
}

// A hidden actor leaves the player's view, its shadow with it, also after the shadow map kept it.
TEST_F(FRenderTest, HiddenActorsLeaveThePlayersViewShadowsIncluded)
{
    AStaticMeshActor* Box = AddBoxInTheSun();
    Draw();
    const FCapturedFrame Shown = Draw();
    HiddenActors = {Box};
    const FCapturedFrame Hidden = Draw();
    EXPECT_LT(Average(Shown, 0.48, 0.48, 0.52, 0.52).G, Average(Shown, 0.72, 0.48, 0.76, 0.52).G / 2);
    const FRGB Red = Average(Shown, 0.48, 0.06, 0.52, 0.12);
    EXPECT_GT(Red.R, Red.G + 60);
    EXPECT_NEAR(Average(Hidden, 0.48, 0.48, 0.52, 0.52).G, Average(Hidden, 0.72, 0.48, 0.76, 0.52).G, 10);
    const FRGB Behind = Average(Hidden, 0.48, 0.06, 0.52, 0.12);
    EXPECT_NEAR(Behind.R, Behind.G, 10) << "the floor shows where the box stood";
}

TEST(FRenderViewTest, ThePawnOwnsTheViewUntilAnotherTargetIsSet)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start();
    Run.Frames(1);
    APlayerController* Controller = Run.World()->GetFirstPlayerController();
    ASSERT_TRUE(Controller && Controller->GetPawn() && Controller->GetPlayerCameraManager());
    const AActor* Owner = nullptr;
    FRenderer::ChooseView(Run.World(), Owner);
    EXPECT_EQ(Owner, Controller->GetPawn());
    AActor* Stage = Run.World()->SpawnActor<AActor>();
    Controller->SetViewTarget(Stage);
    FRenderer::ChooseView(Run.World(), Owner);
    EXPECT_EQ(Owner, Stage);
}

class FRenderContentTest : public FRenderTest
{
protected:
    void SetUp() override
    {
        FRenderTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        OldProject = FPaths::ProjectDir();
        FPaths::SetProjectDir(Project.Path);
        std::filesystem::create_directories(Project.Path + "/Content/Shaders");
    }
    void TearDown() override
    {
        if (!OldProject.empty())
        {
            FPaths::SetProjectDir(OldProject);
        }
        FRenderTest::TearDown();
    }
    void WriteShader(const std::string& Name, const std::string& Text)
    {
        std::ofstream(Project.Path + "/Content/Shaders/" + Name + ".glsl") << Text;
    }
    // Unlit materials of one colour each ("r, g, b"), named Prefix0, Prefix1, ...: each its own program.
    std::vector<UMaterialInterface*> ColourMaterials(const std::string& Prefix,
                                                     const std::vector<const char*>& Colours)
    {
        std::vector<UMaterialInterface*> Materials;
        for (size_t I = 0; I < Colours.size(); ++I)
        {
            const std::string Name = Prefix + std::to_string(I);
            WriteShader(
                Name,
                std::string("// blend unlit\nvoid MaterialSurface(inout FSurface S) { S.Emissive = vec3(") +
                    Colours[I] + "); }\n");
            Materials.push_back(LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/" + Name));
        }
        return Materials;
    }
    // A box of the cube mesh at (X, Y, 150) in Material.
    void AddColourBox(double X, double Y, UMaterialInterface* Material)
    {
        auto* Actor = World->SpawnActor<AStaticMeshActor>(FVector(X, Y, 150));
        Actor->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Actor->GetStaticMeshComponent()->SetMaterial(0, Material);
    }
    // A small cube glowing far over the bloom's threshold, at At.
    AStaticMeshActor* AddGlowingCube(const FVector& At)
    {
        WriteShader("M_TestGlow", "// blend unlit\n"
                                  "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(40.0); }\n");
        auto* Lamp = World->SpawnActor<AStaticMeshActor>(At);
        Lamp->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Lamp->GetStaticMeshComponent()->SetMaterial(
            0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestGlow"));
        Lamp->SetActorScale3D(FVector(0.3));
        return Lamp;
    }
    // How many of a red box on the left, a green one in the middle and a blue one on the right show.
    static int32 RedGreenBlueShown(const FCapturedFrame& Frame)
    {
        return (Average(Frame, 0.32, 0.48, 0.35, 0.52).R > 150 ? 1 : 0) +
               (Average(Frame, 0.49, 0.48, 0.51, 0.52).G > 150 ? 1 : 0) +
               (Average(Frame, 0.65, 0.48, 0.68, 0.52).B > 150 ? 1 : 0);
    }
    // Two boxes on a wide floor under the sun and the sky, seen a little from above, and an unbound
    // volume to hold the post materials under test.
    APostProcessVolume* AddBoxesOnAFloorUnderAVolume()
    {
        AddBox(FVector(0, -180, 120), FVector(150, 90, 200), FLinearColor(0.8f, 0.2f, 0.05f));
        AddBox(FVector(300, 120, 200), FVector(120, 220, 120), FLinearColor(0.1f, 0.6f, 0.3f));
        AddBox(FVector(0, 0, -10), FVector(3000, 3000, 20), FLinearColor(0.5f, 0.5f, 0.5f));
        AddSun();
        World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
        World->SpawnActor<ASkyLight>();
        View.Rotation = FRotator(-12, 8, 0);
        auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
        Volume->bUnbound = true;
        return Volume;
    }
    FTempFolder Project;
    std::string OldProject;
};

TEST_F(FRenderContentTest, APostProcessMaterialReadsTheCustomStencilIDs)
{
    WriteShader("M_TestMarkStencil", "// blend postprocess\n"
                                     "// param vector Mark 0 0 1 1\n"
                                     "void MaterialSurface(inout FSurface S)\n"
                                     "{\n"
                                     "    if (SampleCustomStencil(ScreenUV) == 7u) S.Emissive = Mark.rgb;\n"
                                     "}\n");
    auto* Marked = AddBox(FVector(0, -150, 150), FVector(100, 100, 100), FLinearColor::White);
    AddBox(FVector(0, 150, 150), FVector(100, 100, 100), FLinearColor::White);
    Marked->GetStaticMeshComponent()->SetRenderCustomDepth(true);
    Marked->GetStaticMeshComponent()->SetCustomDepthStencilValue(7);
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    UMaterialInstanceDynamic* Mark = UMaterialInstanceDynamic::Create(
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestMarkStencil"), World);
    ASSERT_NE(Mark, nullptr);
    Mark->SetVectorParameterValue("Mark", FLinearColor(1, 0, 1, 1));
    Volume->Settings.AddBlendable(Mark);
    const FCapturedFrame Frame = Draw();
    const FRGB MarkedPixels = Average(Frame, 0.35, 0.45, 0.4, 0.55);
    const FRGB Other = Average(Frame, 0.6, 0.45, 0.65, 0.55);
    EXPECT_GT(MarkedPixels.R, 200);
    EXPECT_GT(MarkedPixels.B, 200);
    EXPECT_LT(Other.B, 100);
}

// A switch builds its code in only while its parameter is not 0, and each setting keeps its own program.
TEST_F(FRenderContentTest, ASwitchBuildsItsCodeInOnlyWhileItsParameterIsOn)
{
    WriteShader("M_TestSwitch", "// blend postprocess\n"
                                "// switch Tint\n"
                                "// param scalar Tint 0\n"
                                "void MaterialSurface(inout FSurface S)\n"
                                "{\n"
                                "#if SWITCH_Tint\n"
                                "    S.Emissive = vec3(0.0, 0.0, Tint);\n"
                                "#endif\n"
                                "}\n");
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    World->SpawnActor<ASkyLight>();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    UMaterialInstanceDynamic* Switch = UMaterialInstanceDynamic::Create(
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestSwitch"), World);
    ASSERT_NE(Switch, nullptr);
    Volume->Settings.AddBlendable(Switch);
    // Off, on at two strengths, and off again.
    const float Tints[] = {0.f, 1.f, 0.5f, 0.f};
    const FRGB Plain = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Plain.R, 60);
    for (float Tint : Tints)
    {
        Switch->SetScalarParameterValue("Tint", Tint);
        const FRGB Middle = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
        if (Tint == 0.f)
        {
            EXPECT_NEAR(Middle.R, Plain.R, 1) << Tint;
            EXPECT_NEAR(Middle.B, Plain.B, 1) << Tint;
        }
        else
        {
            EXPECT_LT(Middle.R, 5) << Tint;
            EXPECT_NEAR(Middle.B, Tint * 255, 3) << Tint;
        }
    }
}

// A first post material that reads the frame only at its own pixel tone maps that pixel itself, in
// place of the tone map's pass; one that reads the frame for itself still gets the pass. Both must show
// the same picture, grading, vignette and fade included.
TEST_F(FRenderContentTest, APostMaterialThatToneMapsItsOwnPixelDrawsWhatTheToneMapPassWould)
{
    WriteShader("M_TestOwnPixel", "// blend postprocess\n"
                                  "void MaterialSurface(inout FSurface S)\n"
                                  "{\n"
                                  "    S.Emissive = vec3(0.1, 0.2, 0.9);\n"
                                  "    S.Opacity = 0.25;\n"
                                  "}\n");
    WriteShader("M_TestReadsFrame", "// blend postprocess\n"
                                    "void MaterialSurface(inout FSurface S)\n"
                                    "{\n"
                                    "    S.Emissive = vec3(0.1, 0.2, 0.9);\n"
                                    "    S.Opacity = 0.25 + 0.0 * SampleSceneColor(ScreenUV).r;\n"
                                    "}\n");
    AddBoxInTheSun();
    AddBox(FVector(0, 300, 150), FVector(100, 100, 300), FLinearColor(0.1f, 0.7f, 0.2f));
    World->SpawnActor<ASkyLight>();
    TurnOffBloom();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    FPostProcessSettings& S = Volume->Settings;
    S.bOverride_ColorSaturation = S.bOverride_ColorContrast = S.bOverride_ColorGain = true;
    S.bOverride_VignetteIntensity = true;
    S.VignetteIntensity = 0.7f;
    FadeColor = FLinearColor(0.2f, 0.f, 0.4f, 1.f);
    FadeAmount = 0.3f;
    auto Picture = [&](const char* Material)
    {
        S.WeightedBlendables.Array.clear();
        S.AddBlendable(UMaterialInstanceDynamic::Create(
            LoadObject<UMaterialInterface>(nullptr, std::string("/Game/Materials/") + Material), World));
        return Draw();
    };
    // Graded, and with grading that leaves the colours as they are.
    const FVector4 Gradings[2][3] = {
        {FVector4(0.6, 0.8, 1.2, 1), FVector4(1.3, 1.1, 0.9, 1), FVector4(1.1, 0.9, 1.0, 1)},
        {FVector4(1, 1, 1, 1), FVector4(1, 1, 1, 1), FVector4(1, 1, 1, 1)}};
    for (const auto& Grading : Gradings)
    {
        SCOPED_TRACE(Grading[0].X);
        S.ColorSaturation = Grading[0];
        S.ColorContrast = Grading[1];
        S.ColorGain = Grading[2];
        const FCapturedFrame Own = Picture("M_TestOwnPixel");
        const FCapturedFrame Pass = Picture("M_TestReadsFrame");
        ASSERT_EQ(Own.Pixels.size(), Pass.Pixels.size());
        ASSERT_FALSE(Own.Pixels.empty());
        // A level of 255 at most, where the two programs round one step of the curve differently.
        EXPECT_LE(LargestDifference(Own, Pass), 1);
        // The picture is drawn, not a flat fill: the sunlit box and the floor differ.
        const FRGB Box = Average(Own, 0.45, 0.45, 0.55, 0.55);
        const FRGB Corner = Average(Own, 0.02, 0.02, 0.08, 0.08);
        EXPECT_GT(std::abs(Box.R - Corner.R) + std::abs(Box.G - Corner.G), 20);
    }
}

// The default glow is kept in 32-bit float targets but must hold, bit for bit, what the 16-bit ones
// held, or the tone-mapped picture shifts by a level here and there: each value written through the
// helper into a 32-bit target reads back as the same value written into a 16-bit target.
TEST_F(FRenderTest, AGlowKeptInThirtyTwoBitsHoldsWhatASixteenBitTargetWould)
{
    const std::vector<float> Values = {
        // Cut toward zero.
        0.f, -0.f, 1.f, -1.f, 0.1036318f, -0.0004376869f, 71.29988f, 26986.34f, -42546.56f,
        // About and below the smallest normal value.
        6.1035156e-05f, 6.1e-05f, 3.1e-06f, -1.7e-07f, 2e-08f, 5.9604645e-08f,
        // At and beyond the largest.
        65504.f, 65519.f, 65525.55f, 70000.f, -263397.8f, 1e30f,
    };
    const int32 Count = static_cast<int32>(Values.size());
    std::vector<float> Texels;
    for (float V : Values)
    {
        Texels.insert(Texels.end(), {V, -V * 0.37f, V * 3.1f, 1.f});
    }
    const auto MakeTexture = [&](GLint Format, const float* Data)
    {
        GLuint Texture = 0;
        glGenTextures(1, &Texture);
        glBindTexture(GL_TEXTURE_2D, Texture);
        glTexImage2D(GL_TEXTURE_2D, 0, Format, Count, 1, 0, GL_RGBA, GL_FLOAT, Data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return Texture;
    };
    const GLuint Source = MakeTexture(GL_RGBA32F, Texels.data());
    const std::string Head = "#version 330 core\nuniform sampler2D Source;\nout vec4 OutColor;\n";
    const std::string Read = "texelFetch(Source, ivec2(gl_FragCoord.xy), 0).rgb";
    const GLuint Plain =
        RenderGL::CompileProgram("Plain copy", RenderGL::FullScreenVertexShader(),
                                 Head + "void main() { OutColor = vec4(" + Read + ", 1.0); }");
    const GLuint Stored =
        RenderGL::CompileProgram("Stored as half", RenderGL::FullScreenVertexShader(),
                                 Head + SceneShaders::StoredAsHalf() +
                                     "void main() { OutColor = vec4(StoredAsHalf(" + Read + "), 1.0); }");
    ASSERT_TRUE(Plain && Stored);
    const auto DrawInto = [&](GLint Format, GLuint Program)
    {
        const GLuint Target = MakeTexture(Format, nullptr);
        GLuint Framebuffer = 0;
        glGenFramebuffers(1, &Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Target, 0);
        glViewport(0, 0, Count, 1);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Source);
        glUniform1i(RenderGL::Uniform(Program, "Source"), 0);
        GLuint Empty = 0;
        glGenVertexArrays(1, &Empty);
        glBindVertexArray(Empty);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<float> Read(Texels.size());
        glReadPixels(0, 0, Count, 1, GL_RGBA, GL_FLOAT, Read.data());
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &Empty);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteTextures(1, &Target);
        return Read;
    };
    const std::vector<float> Half = DrawInto(GL_RGBA16F, Plain);
    const std::vector<float> Kept = DrawInto(GL_RGBA32F, Stored);
    for (size_t I = 0; I < Texels.size(); ++I)
    {
        if (I % 4 == 3)
        {
            continue;
        }
        SCOPED_TRACE(Texels[I]);
        uint32 HalfBits = 0, KeptBits = 0;
        std::memcpy(&HalfBits, &Half[I], sizeof(float));
        std::memcpy(&KeptBits, &Kept[I], sizeof(float));
        EXPECT_EQ(KeptBits, HalfBits) << Kept[I] << " kept, " << Half[I] << " in 16 bits";
    }
    glDeleteProgram(Plain);
    glDeleteProgram(Stored);
    glDeleteTextures(1, &Source);
}

// The default bloom is a cheaper chain than the four-level one; the halo it draws around a small bright
// light stays close to that one's at every distance, and with bloom off there is none.
TEST_F(FRenderContentTest, TheBloomHaloAroundABrightLightStaysCloseToTheFullChain)
{
    AddGlowingCube(FVector(0, 0, 150));
    IConsoleVariable* Quality = IConsoleManager::Get().FindConsoleVariable("r.BloomQuality");
    ASSERT_NE(Quality, nullptr);
    const int32 Default = Quality->GetInt();
    // Brightness to the right of the light, in bands from near to far.
    const double Bands[4][2] = {{0.53, 0.56}, {0.56, 0.6}, {0.6, 0.66}, {0.66, 0.74}};
    auto Halo = [&](int32 Level)
    {
        Quality->Set(Level, ECVF_SetByConsole);
        const FCapturedFrame Frame = Draw();
        std::vector<int32> Values;
        for (const auto& Band : Bands)
        {
            Values.push_back(Average(Frame, Band[0], 0.45, Band[1], 0.55).R);
        }
        return Values;
    };
    const std::vector<int32> Full = Halo(2);
    const std::vector<int32> Off = Halo(0);
    const std::vector<int32> Cheap = Halo(Default);
    Quality->Set(Default, ECVF_SetByConsole);
    ASSERT_GE(Default, 1);
    for (size_t I = 0; I < Full.size(); ++I)
    {
        SCOPED_TRACE(I);
        EXPECT_GT(Full[I], Off[I] + 15);
        EXPECT_NEAR(Cheap[I], Full[I], std::max(10.0, Full[I] * 0.25));
    }
}

// The tone map adds the glows only in a frame where some texel is over the bloom's threshold, counted
// as the threshold is drawn, so the texels under it must still be black in that frame: a glow that moves
// leaves nothing where it was. A frame with nothing bright is the picture with the bloom off.
TEST_F(FRenderContentTest, AGlowShowsOnlyWhereSomethingBrightIsInThisFrame)
{
    AddBox(FVector(0, 0, 150), FVector(100, 100, 100), FLinearColor(0.5f, 0.5f, 0.5f));
    AddSun(1.f);
    AStaticMeshActor* Lamp = AddGlowingCube(FVector(0, 250, 150));
    IConsoleVariable* Quality = IConsoleManager::Get().FindConsoleVariable("r.BloomQuality");
    ASSERT_NE(Quality, nullptr);
    const int32 Default = Quality->GetInt();
    const auto Differing = [](const FCapturedFrame& A, const FCapturedFrame& B)
    {
        EXPECT_EQ(A.Pixels.size(), B.Pixels.size());
        int32 Count = 0;
        for (size_t I = 0; I < std::min(A.Pixels.size(), B.Pixels.size()); ++I)
        {
            Count += A.Pixels[I] == B.Pixels[I] ? 0 : 1;
        }
        return Count;
    };
    const FCapturedFrame Right = Draw();
    Lamp->SetActorLocation(FVector(0, -250, 150));
    Draw();
    Lamp->SetActorLocation(FVector(0, 250, 150));
    const FCapturedFrame Back = Draw();
    EXPECT_EQ(Differing(Back, Right), 0) << "the glow that was on the left is gone";
    // After a long run of frames that glow, most frames are not counted and draw every texel.
    Lamp->SetActorLocation(FVector(0, -250, 150));
    for (int32 Frame = 0; Frame < 12; ++Frame)
    {
        Draw();
    }
    Lamp->SetActorLocation(FVector(0, 250, 150));
    EXPECT_EQ(Differing(Draw(), Right), 0) << "after a run of frames that glowed";
    Quality->Set(0, ECVF_SetByConsole);
    EXPECT_GT(Differing(Right, Draw()), 200) << "the lamp glows";
    HiddenActors = {Lamp};
    const FCapturedFrame Off = Draw();
    Quality->Set(Default, ECVF_SetByConsole);
    // The second dark frame in a row is the one drawn by the count.
    EXPECT_EQ(Differing(Draw(), Off), 0);
    const FCapturedFrame Dark = Draw();
    EXPECT_EQ(Differing(Dark, Off), 0);
    EXPECT_GT(Average(Dark, 0.45, 0.45, 0.55, 0.55).R, 20) << "the box is lit and exposed";
    HiddenActors.clear();
    EXPECT_EQ(Differing(Draw(), Right), 0) << "a glow after frames with none";
}

// Under r.PassTiming=2 each material's line counts the fragments its draws let through the depth test and
// the draws that let none through: a square in view shades the pixels it shows, and a box hidden under it
// (a flat square hides nothing from the renderer's own culling) none.
TEST_F(FRenderContentTest, PassTimingOfDrawsCountsEachMaterialsFragmentsAndTheDrawsThatShowNone)
{
    const std::vector<UMaterialInterface*> Colours =
        ColourMaterials("M_TestFragments", {"1, 0, 0", "0, 1, 0"});
    auto* Square = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 200));
    Square->GetStaticMeshComponent()->SetStaticMesh(
        LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"));
    Square->GetStaticMeshComponent()->SetMaterial(0, Colours[0]);
    Square->SetActorScale3D(FVector(4.0));
    auto* Under = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 0));
    Under->GetStaticMeshComponent()->SetStaticMesh(Cube);
    Under->GetStaticMeshComponent()->SetMaterial(0, Colours[1]);
    View.Location = FVector(0, 0, 600);
    View.Rotation = FRotator(-90, 0, 0);
    TurnOffBloom();
    const FCapturedFrame Frame = Draw();
    int64 Red = 0;
    for (const FColor& Pixel : Frame.Pixels)
    {
        Red += Pixel.R > 200 && Pixel.G < 50 ? 1 : 0;
    }
    ASSERT_GT(Red, 1000);

    const FConsoleSetting Timing("r.PassTiming", "2");
    FLogRecorder Log;
    const auto Start = std::chrono::steady_clock::now();
    while (!Log.Has("Render draws by material") &&
           std::chrono::steady_clock::now() - Start < std::chrono::seconds(10))
    {
        DrawUnread(nullptr);
    }
    const int32 At = Log.FindFrom("Render draws by material", 0);
    ASSERT_GE(At, 0);
    const std::string& Line = Log.Lines[At];
    // Each material's "(ms; N draws, N triangles, N fragments, N draws with none)".
    const auto Counts = [&](const std::string& Material)
    {
        const size_t From = Line.find(Material + " ");
        EXPECT_NE(From, std::string::npos) << Line;
        long long Fragments = -1;
        int None = -1;
        if (From != std::string::npos)
        {
            const size_t Comma = Line.find(", ", Line.find("triangles", From));
            std::sscanf(Line.c_str() + Comma + 2, "%lld fragments, %d draws with none", &Fragments, &None);
        }
        return std::make_pair(Fragments, None);
    };
    const auto [Seen, SeenNone] = Counts("M_TestFragments0");
    EXPECT_NEAR(static_cast<double>(Seen), static_cast<double>(Red), 0.02 * static_cast<double>(Red));
    EXPECT_EQ(SeenNone, 0);
    const auto [Hidden, HiddenNone] = Counts("M_TestFragments1");
    EXPECT_EQ(Hidden, 0);
    EXPECT_EQ(HiddenNone, 1);
}

TEST_F(FRenderContentTest, AMaterialThatDoesNotBuildIsDrawnPlainAndSaysSoOnce)
{
    WriteShader("M_TestBroken",
                "// param vector Color 0 0.9 0 1\nvoid MaterialSurface(inout FSurface S) { oops }\n");
    auto* Box = AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor::White);
    AddSun();
    Box->GetStaticMeshComponent()->SetMaterial(
        0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestBroken"));
    FLogRecorder Log;
    Draw();
    const FRGB Centre = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(Centre.G, 30);
    EXPECT_EQ(Log.Count("does not build"), 1);
}

TEST_F(FRenderContentTest, AnOverlayBlendsOverItsPrimitiveAndNowhereElse)
{
    WriteShader("M_TestOverlay", "// blend translucent\n"
                                 "// param vector Tint 0 0 1 1\n"
                                 "void MaterialSurface(inout FSurface S)\n"
                                 "{\n"
                                 "    S.Emissive = Tint.rgb;\n"
                                 "    S.Opacity = 0.6;\n"
                                 "}\n");
    auto* Box = AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.8f, 0.1f));
    AddSun();
    UPrimitiveComponent* Mesh = Box->GetStaticMeshComponent();
    const FCapturedFrame Plain = Draw();
    UMaterialInterface* Overlay = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestOverlay");
    ASSERT_NE(Overlay, nullptr);
    Mesh->SetOverlayMaterial(Overlay);
    EXPECT_EQ(Mesh->GetOverlayMaterial(), Overlay);
    const FCapturedFrame Covered = Draw();

    const FRGB Before = Average(Plain, 0.45, 0.45, 0.55, 0.55);
    const FRGB After = Average(Covered, 0.45, 0.45, 0.55, 0.55);
    EXPECT_GT(After.B, Before.B + 60);
    EXPECT_LT(After.R, Before.R);
    const FRGB SideBefore = Average(Plain, 0.0, 0.4, 0.1, 0.6);
    const FRGB SideAfter = Average(Covered, 0.0, 0.4, 0.1, 0.6);
    EXPECT_NEAR(SideAfter.B, SideBefore.B, 2);

    Mesh->SetOverlayMaterial(nullptr);
    const FRGB Cleared = Average(Draw(), 0.45, 0.45, 0.55, 0.55);
    EXPECT_NEAR(Cleared.B, Before.B, 2);
}

// A flat square facing the camera, 200 across at x = 0, its left and right halves two sections.
UStaticMesh* TwoSectionSquare()
{
    UStaticMesh* Mesh = NewObject<UStaticMesh>();
    std::vector<FVector> Positions;
    std::vector<uint32> Indices;
    for (double Y0 : {-100.0, 0.0})
    {
        const uint32 Base = static_cast<uint32>(Positions.size());
        const double Y1 = Y0 + 100.0;
        Positions.insert(Positions.end(),
                         {FVector(0, Y0, 50), FVector(0, Y0, 250), FVector(0, Y1, 50), FVector(0, Y1, 250)});
        Indices.insert(Indices.end(), {Base, Base + 1, Base + 2, Base + 1, Base + 3, Base + 2});
    }
    Mesh->SetGeometry(Positions, std::vector<FVector>(8, FVector(-1, 0, 0)), std::vector<FVector2D>(8),
                      Indices);
    Mesh->SetSections({FStaticMeshSection{0, 6, 0}, FStaticMeshSection{6, 6, 1}});
    Mesh->StaticMaterials = {UMaterial::GetDefaultMaterial(), UMaterial::GetDefaultMaterial()};
    return Mesh;
}

TEST_F(FRenderContentTest, EachSectionDrawsWithItsSlotsMaterialAndAVertexFunctionMovesIt)
{
    WriteShader("M_TestFlat", "// blend unlit\n"
                              "// param vector Color 1 1 1 1\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; }\n");
    WriteShader("M_TestLift",
                "// blend unlit\n"
                "// param scalar Lift 0\n"
                "void MaterialVertex(inout FVertex V) { V.Position.z += Lift * LocalToWorld[2][2]; }\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(0.0, 1.0, 0.0); }\n");
    auto* Actor = World->SpawnActor<AStaticMeshActor>(FVector::ZeroVector);
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    Mesh->SetStaticMesh(TwoSectionSquare());
    UMaterialInterface* Flat = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestFlat");
    Mesh->CreateDynamicMaterialInstance(0, Flat)->SetVectorParameterValue("Color", FLinearColor(1, 0, 0));
    Mesh->CreateDynamicMaterialInstance(1, Flat)->SetVectorParameterValue("Color", FLinearColor(0, 0, 1));
    FLogRecorder Log;
    const FCapturedFrame Two = Draw();
    const FRGB Left = Average(Two, 0.44, 0.45, 0.48, 0.55);
    const FRGB Right = Average(Two, 0.52, 0.45, 0.56, 0.55);
    EXPECT_GT(Left.R, 200);
    EXPECT_LT(Left.B, 40);
    EXPECT_GT(Right.B, 200);
    EXPECT_LT(Right.R, 40);

    // The right half's vertices rise 400 cm: it leaves the middle of the picture, the left stays.
    UMaterialInstanceDynamic* Lift = Mesh->CreateDynamicMaterialInstance(
        1, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestLift"));
    Lift->SetScalarParameterValue("Lift", 0.f);
    const FRGB Still = Average(Draw(), 0.52, 0.45, 0.56, 0.55);
    EXPECT_GT(Still.G, 200);
    Lift->SetScalarParameterValue("Lift", 400.f);
    const FCapturedFrame Lifted = Draw();
    EXPECT_LT(Average(Lifted, 0.52, 0.45, 0.56, 0.55).G, 40);
    EXPECT_GT(Average(Lifted, 0.44, 0.45, 0.48, 0.55).R, 200);
    EXPECT_EQ(Log.Count("does not build"), 0);
}

// Sections that follow one another in the indices with one material are one draw; another material,
// or a section that starts elsewhere than where the one before it ends, keeps its own draw, and every
// half shows its own slot's colour either way.
TEST_F(FRenderContentTest, SectionsInARowWithOneMaterialAreOneDraw)
{
    WriteShader("M_TestFlat", "// blend unlit\n"
                              "// param vector Color 1 1 1 1\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; }\n");
    UMaterialInterface* Flat = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestFlat");
    auto* Red = UMaterialInstanceDynamic::Create(Flat, World);
    Red->SetVectorParameterValue("Color", FLinearColor(1, 0, 0));
    auto* Blue = UMaterialInstanceDynamic::Create(Flat, World);
    Blue->SetVectorParameterValue("Color", FLinearColor(0, 0, 1));
    const struct
    {
        const char* Name;
        std::vector<FStaticMeshSection> Sections;
        UMaterialInterface* Second;
        int32 Draws;
    } Cases[] = {
        {"one material in a row", {{0, 6, 0}, {6, 6, 1}}, Red, 1},
        {"two materials in a row", {{0, 6, 0}, {6, 6, 1}}, Blue, 2},
        {"one material, the right half listed first", {{6, 6, 0}, {0, 6, 1}}, Red, 2},
    };
    auto* Actor = World->SpawnActor<AStaticMeshActor>(FVector::ZeroVector);
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    Draw();
    const int32 Empty = Renderer->GetStats().DrawCalls;
    for (const auto& Case : Cases)
    {
        UStaticMesh* Square = TwoSectionSquare();
        Square->SetSections(Case.Sections);
        Mesh->SetStaticMesh(Square);
        Mesh->SetMaterial(0, Red);
        Mesh->SetMaterial(1, Case.Second);
        const FCapturedFrame Frame = Draw();
        EXPECT_EQ(Renderer->GetStats().DrawCalls, Empty + Case.Draws) << Case.Name;
        const bool bRightFirst = Case.Sections[0].FirstIndex == 6;
        const FRGB Left = Average(Frame, 0.44, 0.45, 0.48, 0.55);
        const FRGB Right = Average(Frame, 0.52, 0.45, 0.56, 0.55);
        const FRGB& Second = bRightFirst ? Left : Right;
        EXPECT_GT((bRightFirst ? Right : Left).R, 200) << Case.Name;
        EXPECT_GT(Case.Second == Red ? Second.R : Second.B, 200) << Case.Name;
        EXPECT_LT(Case.Second == Red ? Second.B : Second.R, 40) << Case.Name;
    }
}

// A mesh drawn as one copy and as a group of copies in one frame: each copy stands where its own
// transform puts it and shows its own custom colour, in the next frame too (which starts after the
// last draw of this one), and a group cut down to one copy stands where its first did.
TEST_F(FRenderContentTest, EachCopyOfAMeshStandsInItsOwnPlaceInItsOwnColourAloneOrInAGroup)
{
    WriteShader("M_TestCopyColour",
                "// blend unlit\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = CustomData0.rgb; }\n");
    UMaterialInterface* Colour = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestCopyColour");
    auto* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    const auto AddCopies = [&](const std::vector<std::pair<double, FLinearColor>>& Copies)
    {
        auto* Component = NewObject<UInstancedStaticMeshComponent>(Actor);
        Actor->AddInstanceComponent(Component);
        Component->SetStaticMesh(Cube);
        Component->SetMaterial(0, Colour);
        Component->SetNumCustomDataFloats(3);
        Component->RegisterComponent();
        for (const auto& [Y, C] : Copies)
        {
            const int32 Index = Component->AddInstance(FTransform(FVector(0, Y, 150)));
            Component->SetCustomDataValue(Index, 0, C.R);
            Component->SetCustomDataValue(Index, 1, C.G);
            Component->SetCustomDataValue(Index, 2, C.B);
        }
        return Component;
    };
    const FLinearColor Red(1, 0, 0), Green(0, 1, 0), Blue(0, 0, 1), White(1, 1, 1), None(0, 0, 0);
    AddCopies({{300, White}});
    UInstancedStaticMeshComponent* Group = AddCopies({{-300, Red}, {-100, Green}, {100, Blue}});
    // Seen from the camera the places -300, -100, 100 and 300 cm across lie at these fractions of the
    // picture's width.
    const double Across[4] = {0.25, 0.417, 0.583, 0.75};
    const auto Expect =
        [&](const FCapturedFrame& Frame, const std::array<FLinearColor, 4>& Shown, const char* Which)
    {
        for (int32 At = 0; At < 4; ++At)
        {
            const FRGB Seen = Average(Frame, Across[At] - 0.02, 0.47, Across[At] + 0.02, 0.53);
            for (const auto& [Got, Want] : {std::pair{Seen.R, Shown[At].R}, std::pair{Seen.G, Shown[At].G},
                                            std::pair{Seen.B, Shown[At].B}})
            {
                if (Want > 0.5f)
                {
                    EXPECT_GT(Got, 200) << Which << ", place " << At;
                }
                else
                {
                    EXPECT_LT(Got, 40) << Which << ", place " << At;
                }
            }
        }
    };
    FLogRecorder Log;
    Expect(Draw(), {Red, Green, Blue, White}, "first frame");
    Expect(Draw(), {Red, Green, Blue, White}, "next frame");
    Group->ClearInstances();
    Group->AddInstance(FTransform(FVector(0, -300, 150)));
    Group->SetCustomDataValue(0, 0, 1.f);
    Expect(Draw(), {Red, None, None, White}, "the group cut to one copy");
    EXPECT_EQ(Log.Count("does not build"), 0);
}

// A run the view's top edge cuts through sends only its stretches that reach into the view: two tall walls
// side by side before the camera, a run each, whose stretches are bands two rows of quads high. The lower
// two bands of each reach into the picture, the upper two lie wholly over it; the walls still reach the
// picture's top edge.
TEST_F(FRenderTest, ARunTheViewsEdgeCutsThroughSendsOnlyTheStretchesOfItThatReachIn)
{
    AddSun();
    const int32 Cells = 16, Rows = FGpuMesh::RunTriangles / (2 * Cells);
    ASSERT_EQ(Rows * 2 * Cells / FIndexRun::PartTriangles, 4);
    std::vector<FVector> Positions, Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32> Indices;
    // A wall 2400 cm high from Corner along -Y, its quads row by row from the bottom, facing the camera.
    auto AddWall = [&](const FVector& Corner)
    {
        const uint32 First = static_cast<uint32>(Positions.size());
        for (int32 J = 0; J <= Rows; ++J)
        {
            for (int32 I = 0; I <= Cells; ++I)
            {
                const double Across = static_cast<double>(I) / Cells, Up = static_cast<double>(J) / Rows;
                Positions.push_back(Corner + FVector(0, -400 * Across, 2400 * Up));
                Normals.push_back(FVector(-1, 0, 0));
                UVs.push_back(FVector2D(Across, Up));
            }
        }
        for (int32 J = 0; J < Rows; ++J)
        {
            for (int32 I = 0; I < Cells; ++I)
            {
                const uint32 A = First + J * (Cells + 1) + I, B = A + 1, C = A + Cells + 1, D = C + 1;
                Indices.insert(Indices.end(), {A, B, D, A, D, C});
            }
        }
    };
    // 1000 cm ahead of the camera at (-600, 0, 150) the picture's top lies at 712 cm: the bands run
    // -100 to 500, 500 to 1100 (across the edge), 1100 to 1700 and 1700 to 2300.
    AddWall(FVector(400, 400, -100));
    AddWall(FVector(400, 0, -100));
    auto* Walls = NewObject<UStaticMesh>();
    Walls->SetGeometry(Positions, Normals, UVs, Indices);
    AStaticMeshActor* Actor = AddBox(FVector::ZeroVector, FVector(100), FLinearColor(0.8f, 0.05f, 0.05f));
    Actor->GetStaticMeshComponent()->SetStaticMesh(Walls);
    Actor->GetStaticMeshComponent()->SetCastShadow(false);
    const FCapturedFrame Frame = Draw();
    EXPECT_EQ(Renderer->GetStats().Triangles, 2 * 2 * FIndexRun::PartTriangles);
    for (const double X : {0.4, 0.6})
    {
        const FRGB Top = Average(Frame, X - 0.02, 0.0, X + 0.02, 0.03);
        EXPECT_GT(Top.R, Top.G * 2) << X;
    }
}

// A vertex function that leaves the vertex where the mesh puts it (handing on custom data, turning
// only its normal) keeps the part to its bounds, so the view leaves it out while it is wholly outside;
// one that writes the vertex's place, or hands the vertex on whole, could bring it in, so it is drawn.
TEST_F(FRenderContentTest, APartOutOfViewIsLeftOutUnlessItsVertexFunctionMayMoveItIn)
{
    struct FCase
    {
        const char* Name;
        const char* VertexFunction;
        bool bDrawn;
    } const Cases[] = {
        {"M_TestHandsOn", "void MaterialVertex(inout FVertex V) { CustomData0 = vec4(LocalPosition, 1.0); }\n", false},
        {"M_TestTurns", "void MaterialVertex(inout FVertex Vert)\n{\n    Vert.Normal = -Vert.Normal;\n}\n", false},
        {"M_TestMoves", "void MaterialVertex(inout FVertex V) { V.Position.z += 1.0; }\n", true},
        {"M_TestHandsWhole", "void Shift(inout FVertex W) { W.Position.x += 1.0; }\n"
                             "void MaterialVertex(inout FVertex V) { Shift(V); }\n", true},
    };
    AddSun();
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    Draw();
    const int32 Seen = Renderer->GetStats().DrawCalls;
    // Behind the camera.
    AStaticMeshActor* Behind = AddBox(FVector(-1400, 0, 150), FVector(100, 100, 100), FLinearColor::White);
    FLogRecorder Log;
    for (const FCase& Case : Cases)
    {
        WriteShader(Case.Name, std::string("// param vector Color 1 1 1 1\n") + Case.VertexFunction +
                                   "void MaterialSurface(inout FSurface S) { S.BaseColor = Color.rgb; }\n");
        Behind->GetStaticMeshComponent()->SetMaterial(
            0, LoadObject<UMaterialInterface>(nullptr, std::string("/Game/Materials/") + Case.Name));
        Draw();
        EXPECT_EQ(Renderer->GetStats().DrawCalls, Seen + (Case.bDrawn ? 1 : 0)) << Case.Name;
    }
    EXPECT_EQ(Log.Count("does not build"), 0);
}

// A sea whose waves lift its vertices is sent as the runs of it a view reaches, each run grown by its
// bounds scale as the whole sea is: a scene capture looking back (the sea behind the camera, so the view
// draws none of it), or the view itself turned round, reaches one strip lying in view, not one far off
// to its side, and one lying under its picture that the swell lifts into it, which shows.
TEST_F(FRenderContentTest, AMovingSeaIsSentAsTheRunsItsGrownBoundsBringIn)
{
    WriteShader("M_TestSwell",
                "// blend unlit\n"
                "// param scalar Swell 0\n"
                "void MaterialVertex(inout FVertex V) { V.Position.z += Swell; }\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(0.0, 1.0, 0.0); }\n");
    // Each strip is one run: 16 x 4 quads, flat at height Z and seen from either side.
    const int32 Cells = 16, Rows = FGpuMesh::RunTriangles / (4 * Cells);
    std::vector<FVector> Positions;
    std::vector<uint32> Indices;
    auto AddStrip = [&](double X0, double X1, double Y0, double Y1, double Z)
    {
        const uint32 First = static_cast<uint32>(Positions.size());
        for (int32 J = 0; J <= Rows; ++J)
        {
            for (int32 I = 0; I <= Cells; ++I)
            {
                Positions.push_back(FVector(X0 + (X1 - X0) * J / Rows, Y0 + (Y1 - Y0) * I / Cells, Z));
            }
        }
        for (int32 J = 0; J < Rows; ++J)
        {
            for (int32 I = 0; I < Cells; ++I)
            {
                const uint32 A = First + J * (Cells + 1) + I, B = A + 1, C = A + Cells + 1, D = C + 1;
                Indices.insert(Indices.end(), {A, D, B, A, C, D, A, B, D, A, D, C});
            }
        }
    };
    // The capture stands at the camera's place, (-600, 0, 150), looking back along -X.
    AddStrip(-2300, -1800, -300, 300, 0);
    AddStrip(-2300, -1800, 5000, 5600, 0);
    AddStrip(-1400, -1300, -300, 300, -600);
    auto* Sea = NewObject<UStaticMesh>();
    Sea->SetGeometry(Positions, std::vector<FVector>(Positions.size(), FVector(0, 0, 1)),
                     std::vector<FVector2D>(Positions.size()), Indices);
    auto* Actor = World->SpawnActor<AStaticMeshActor>(FVector::ZeroVector);
    UStaticMeshComponent* Mesh = Actor->GetStaticMeshComponent();
    Mesh->SetStaticMesh(Sea);
    UMaterialInstanceDynamic* Swell = Mesh->CreateDynamicMaterialInstance(
        0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestSwell"));
    Swell->SetScalarParameterValue("Swell", 500.f);
    // Grown 520 cm on every side: more than the swell lifts.
    Mesh->SetBoundsScale(static_cast<float>(1.0 + 520.0 / Mesh->GetWorldBounds().GetExtent().Size()));

    FLogRecorder Log;
    // The view turned round: the lifted strip lies 700 to 800 cm off, 250 cm under the camera, a fifth
    // of the way up the picture.
    View.Rotation = FRotator(0, 180, 0);
    const FCapturedFrame Frame = Draw();
    EXPECT_EQ(Renderer->GetStats().Triangles, 2 * FGpuMesh::RunTriangles);
    const FRGB Seen = Average(Frame, 0.48, 0.78, 0.52, 0.82);
    EXPECT_GT(Seen.G, 128);
    View.Rotation = FRotator(0, 0, 0);

    AActor* Holder = World->SpawnActor<AActor>(View.Location);
    auto* Capture = NewObject<USceneCaptureComponent2D>(Holder);
    Holder->AddInstanceComponent(Capture);
    Capture->TextureTarget = NewObject<UTextureRenderTarget2D>(Holder);
    Capture->TextureTarget->InitAutoFormat(Width, Height);
    Capture->FOVAngle = View.FOV;
    Holder->SetRootComponent(Capture);
    Capture->RegisterComponent();
    Capture->SetWorldLocationAndRotation(View.Location, FRotator(0, 180, 0));
    Draw();
    ASSERT_EQ(Capture->GetCaptureCount(), 1);
    EXPECT_EQ(Renderer->GetStats().Triangles, 2 * FGpuMesh::RunTriangles);
    std::vector<FLinearColor> Picture;
    ASSERT_TRUE(Renderer->ReadRenderTarget(*Capture->TextureTarget, Picture));
    ASSERT_EQ(Picture.size(), static_cast<size_t>(Width * Height));
    const FLinearColor& Lifted = Picture[static_cast<size_t>(0.8 * Height) * Width + Width / 2];
    EXPECT_GT(Lifted.G, 0.5f);
    EXPECT_EQ(Log.Count("does not build"), 0);
}

// A quad over four corners, the first and the last opposite, weighted wholly to "Arm", a bone
// standing at Centre under "Root".
USkeletalMesh* SkinnedQuad(const std::vector<FVector>& Corners, const FVector& Normal, const FVector& Centre)
{
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
    Mesh->RefSkeleton.Bones = {{FName("Root"), -1}, {FName("Arm"), 0}};
    Mesh->RefSkeleton.RefPose = {FTransform::Identity, FTransform(Centre)};
    Mesh->Positions = Corners;
    Mesh->Normals.assign(4, Normal);
    Mesh->UVs.assign(4, FVector2D(0, 0));
    Mesh->Indices = {0, 1, 2, 1, 3, 2};
    Mesh->BoneIndices.assign(4, {1, 0, 0, 0});
    Mesh->BoneWeights.assign(4, {1.f, 0.f, 0.f, 0.f});
    Mesh->Materials = {UMaterial::GetDefaultMaterial()};
    Mesh->FinishImport();
    return Mesh;
}

// A square 100 across facing the camera, centred at (0, 0, 150), its bone there.
USkeletalMesh* SkinnedSquare()
{
    return SkinnedQuad({FVector(0, -50, 100), FVector(0, -50, 200), FVector(0, 50, 100), FVector(0, 50, 200)},
                       FVector(-1, 0, 0), FVector(0, 0, 150));
}

// Skinning runs on the GPU from each component's own pose, also when two figures share one draw.
TEST_F(FRenderContentTest, ASkinnedMeshDrawsInItsReferencePoseThenWhereItsBonesGo)
{
    WriteShader("M_TestFlat", "// blend unlit\n"
                              "// param vector Color 1 1 1 1\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; }\n");
    UMaterialInterface* Flat = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestFlat");
    USkeletalMesh* Square = SkinnedSquare();
    auto* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    std::vector<UPoseableMeshComponent*> Figures;
    for (int32 I = 0; I < 2; ++I)
    {
        UPoseableMeshComponent* Figure = NewObject<UPoseableMeshComponent>(Actor);
        Actor->AddInstanceComponent(Figure);
        if (I == 0)
        {
            Actor->SetRootComponent(Figure);
        }
        else
        {
            Figure->SetupAttachment(Figures[0]);
        }
        Figure->RegisterComponent();
        Figure->SetSkinnedAssetAndUpdate(Square);
        Figure->CreateDynamicMaterialInstance(0, Flat)->SetVectorParameterValue("Color",
                                                                                FLinearColor(1, 0, 0));
        Figures.push_back(Figure);
    }
    Figures[1]->SetHiddenInGame(true);
    World->Tick(0.f);
    const FCapturedFrame Rest = Draw();
    EXPECT_GT(Average(Rest, 0.47, 0.45, 0.53, 0.55).R, 200);
    EXPECT_LT(Average(Rest, 0.72, 0.45, 0.78, 0.55).R, 40);

    // The first figure's arm goes 300 cm to the right, the second stays: both show.
    Figures[0]->SetBoneLocationByName("Arm", FVector(0, 300, 150), EBoneSpaces::ComponentSpace);
    Figures[1]->SetHiddenInGame(false);
    World->Tick(0.f);
    const FCapturedFrame Both = Draw();
    EXPECT_GT(Average(Both, 0.72, 0.45, 0.78, 0.55).R, 200);
    EXPECT_GT(Average(Both, 0.47, 0.45, 0.53, 0.55).R, 200);
    EXPECT_LT(Average(Both, 0.60, 0.45, 0.64, 0.55).R, 40);

    // Out of the main pass, the figure is not drawn.
    Figures[0]->bRenderInMainPass = false;
    EXPECT_LT(Average(Draw(), 0.72, 0.45, 0.78, 0.55).R, 40);
}

// The two-section square of the static test, skinned wholly to "Arm" at its centre (0, 0, 150).
USkeletalMesh* SkinnedTwoSectionSquare()
{
    UStaticMesh* Source = TwoSectionSquare();
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
    Mesh->RefSkeleton.Bones = {{FName("Root"), -1}, {FName("Arm"), 0}};
    Mesh->RefSkeleton.RefPose = {FTransform::Identity, FTransform(FVector(0, 0, 150))};
    Mesh->Positions = Source->GetPositions();
    Mesh->Normals = Source->GetNormals();
    Mesh->UVs = Source->GetUVs();
    Mesh->Indices = Source->GetIndices();
    Mesh->BoneIndices.assign(Mesh->Positions.size(), {1, 0, 0, 0});
    Mesh->BoneWeights.assign(Mesh->Positions.size(), {1.f, 0.f, 0.f, 0.f});
    Mesh->Sections = Source->GetSections();
    Mesh->Materials = {UMaterial::GetDefaultMaterial(), UMaterial::GetDefaultMaterial()};
    Mesh->FinishImport();
    return Mesh;
}

TEST_F(FRenderContentTest, EachSectionOfASkinnedMeshDrawsWithItsSlotsMaterialAndFollowsItsBones)
{
    WriteShader("M_TestFlat", "// blend unlit\n"
                              "// param vector Color 1 1 1 1\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; }\n");
    UMaterialInterface* Flat = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestFlat");
    auto* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    UPoseableMeshComponent* Figure = NewObject<UPoseableMeshComponent>(Actor);
    Actor->AddInstanceComponent(Figure);
    Actor->SetRootComponent(Figure);
    Figure->RegisterComponent();
    Figure->SetSkinnedAssetAndUpdate(SkinnedTwoSectionSquare());
    ASSERT_EQ(Figure->GetNumMaterials(), 2);
    Figure->CreateDynamicMaterialInstance(0, Flat)->SetVectorParameterValue("Color", FLinearColor(1, 0, 0));
    UMaterialInstanceDynamic* Blue = Figure->CreateDynamicMaterialInstance(1, Flat);
    Blue->SetVectorParameterValue("Color", FLinearColor(0, 0, 1));
    World->Tick(0.f);
    const FCapturedFrame Two = Draw();
    const FRGB Left = Average(Two, 0.44, 0.45, 0.48, 0.55);
    const FRGB Right = Average(Two, 0.52, 0.45, 0.56, 0.55);
    EXPECT_GT(Left.R, 200);
    EXPECT_LT(Left.B, 40);
    EXPECT_GT(Right.B, 200);
    EXPECT_LT(Right.R, 40);

    // A new material in slot 1 changes only the right half.
    UMaterialInstanceDynamic* Green = UMaterialInstanceDynamic::Create(Flat, Figure);
    Green->SetVectorParameterValue("Color", FLinearColor(0, 1, 0));
    Figure->SetMaterial(1, Green);
    const FCapturedFrame Swapped = Draw();
    EXPECT_GT(Average(Swapped, 0.52, 0.45, 0.56, 0.55).G, 200);
    EXPECT_GT(Average(Swapped, 0.44, 0.45, 0.48, 0.55).R, 200);

    // Both sections go with the bone: 300 cm to the right leaves the middle empty.
    Figure->SetBoneLocationByName("Arm", FVector(0, 300, 150), EBoneSpaces::ComponentSpace);
    World->Tick(0.f);
    const FCapturedFrame Moved = Draw();
    const FRGB Middle = Average(Moved, 0.44, 0.45, 0.56, 0.55);
    EXPECT_LT(Middle.R, 40);
    EXPECT_LT(Middle.G, 40);
}

// A figure sends only the runs of its triangles that its pose leaves in view: two walls of one run
// each, 1000 cm before the camera, the left one weighted to "Left" (with the rest of its weight on
// "Right"), the right one wholly to "Right". A run goes when every bone it is weighted to carries it
// out of view, and stays while a bone still holds part of it in view; a figure carried wholly away
// sends nothing.
TEST_F(FRenderContentTest, AFigureSendsOnlyTheRunsOfItsTrianglesThatItsPoseLeavesInView)
{
    AddSun();
    const int32 Cells = 16, Rows = FGpuMesh::RunTriangles / (2 * Cells);
    ASSERT_EQ(2 * Cells * Rows, FGpuMesh::RunTriangles);
    const FVector LeftRest(400, -200, 150), RightRest(400, 200, 150);
    const FVector Behind(-3000, 0, 0), Aside(0, -3000, 0);
    const struct
    {
        const char* Which;
        float LeftWeight;
        FVector LeftMove, RightMove;
        int64 Triangles;
    } Cases[] = {
        {"at rest", 1.f, FVector::ZeroVector, FVector::ZeroVector, 2 * FGpuMesh::RunTriangles},
        {"the left wall carried behind the camera", 1.f, Behind, FVector::ZeroVector, FGpuMesh::RunTriangles},
        {"the left wall's bone aside, a tenth of it", 0.1f, Aside, FVector::ZeroVector,
         2 * FGpuMesh::RunTriangles},
        {"both carried behind the camera", 1.f, Behind, Behind, 0},
    };
    auto* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    UPoseableMeshComponent* Figure = NewObject<UPoseableMeshComponent>(Actor);
    Actor->AddInstanceComponent(Figure);
    Actor->SetRootComponent(Figure);
    Figure->RegisterComponent();
    for (const auto& Case : Cases)
    {
        USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
        Mesh->RefSkeleton.Bones = {{FName("Root"), -1}, {FName("Left"), 0}, {FName("Right"), 0}};
        Mesh->RefSkeleton.RefPose = {FTransform::Identity, FTransform(LeftRest), FTransform(RightRest)};
        for (int32 Wall = 0; Wall < 2; ++Wall)
        {
            const uint32 First = static_cast<uint32>(Mesh->Positions.size());
            for (int32 J = 0; J <= Rows; ++J)
            {
                for (int32 I = 0; I <= Cells; ++I)
                {
                    Mesh->Positions.push_back(
                        FVector(400, -400 + 400 * Wall + 400.0 * I / Cells, -100 + 500.0 * J / Rows));
                    Mesh->Normals.push_back(FVector(-1, 0, 0));
                    Mesh->UVs.push_back(FVector2D(0, 0));
                    Mesh->BoneIndices.push_back(Wall == 0 ? std::array<uint8, 4>{1, 2, 0, 0}
                                                          : std::array<uint8, 4>{2, 0, 0, 0});
                    Mesh->BoneWeights.push_back(
                        Wall == 0 ? std::array<float, 4>{Case.LeftWeight, 1.f - Case.LeftWeight, 0.f, 0.f}
                                  : std::array<float, 4>{1.f, 0.f, 0.f, 0.f});
                }
            }
            for (int32 J = 0; J < Rows; ++J)
            {
                for (int32 I = 0; I < Cells; ++I)
                {
                    const uint32 A = First + J * (Cells + 1) + I, B = A + 1, C = A + Cells + 1, D = C + 1;
                    Mesh->Indices.insert(Mesh->Indices.end(), {A, D, B, A, C, D});
                }
            }
        }
        Mesh->Materials = {UMaterial::GetDefaultMaterial()};
        Mesh->FinishImport();
        Figure->SetSkinnedAssetAndUpdate(Mesh);
        Figure->SetBoneLocationByName("Left", LeftRest + Case.LeftMove, EBoneSpaces::ComponentSpace);
        Figure->SetBoneLocationByName("Right", RightRest + Case.RightMove, EBoneSpaces::ComponentSpace);
        World->Tick(0.f);
        const FCapturedFrame Frame = Draw();
        EXPECT_EQ(Renderer->GetStats().Triangles, Case.Triangles) << Case.Which;
        // The right wall shows wherever it stays; the left one shows at rest.
        const FRGB Right = Average(Frame, 0.56, 0.45, 0.6, 0.55);
        EXPECT_EQ(Right.R > 100, Case.RightMove == FVector::ZeroVector) << Case.Which << " " << Right.R;
        if (Case.LeftMove == FVector::ZeroVector)
        {
            EXPECT_GT(Average(Frame, 0.4, 0.45, 0.44, 0.55).R, 100) << Case.Which;
        }
    }
}

// The shadow map draws skinned casters with a program of their own: a flat square held 4 m over the
// floor by its one bone shades the floor under it, and once the bone carries it 3 m aside, its shadow
// goes along.
TEST_F(FRenderContentTest, ASkinnedCastersShadowFollowsItsBones)
{
    AStaticMeshActor* Box = AddBoxInTheSun();
    Box->GetStaticMeshComponent()->SetCastShadow(false);
    Box->GetStaticMeshComponent()->SetHiddenInGame(true);
    USkeletalMesh* Square = SkinnedQuad(
        {FVector(-100, -100, 400), FVector(100, -100, 400), FVector(-100, 100, 400), FVector(100, 100, 400)},
        FVector(0, 0, 1), FVector(0, 0, 400));
    auto* Actor = World->SpawnActor<AActor>(FVector::ZeroVector);
    UPoseableMeshComponent* Figure = NewObject<UPoseableMeshComponent>(Actor);
    Actor->AddInstanceComponent(Figure);
    Actor->SetRootComponent(Figure);
    Figure->RegisterComponent();
    Figure->SetSkinnedAssetAndUpdate(Square);
    World->Tick(0.f);
    // The floor 3 m aside lies at about 0.63 across the picture.
    const FCapturedFrame Over = Draw();
    const FRGB Aside = Average(Over, 0.62, 0.48, 0.65, 0.52);
    EXPECT_GT(Aside.G, 60);
    EXPECT_LT(Average(Over, 0.48, 0.48, 0.52, 0.52).G, Aside.G / 2);

    Figure->SetBoneLocationByName("Arm", FVector(0, 300, 400), EBoneSpaces::ComponentSpace);
    World->Tick(0.f);
    const FCapturedFrame Moved = Draw();
    EXPECT_GT(Average(Moved, 0.48, 0.48, 0.52, 0.52).G, Aside.G * 9 / 10);
    EXPECT_LT(Average(Moved, 0.62, 0.48, 0.65, 0.52).G, Aside.G / 2);
}

// Translucent surfaces draw far to near, except that a higher sort priority draws later, on top.
TEST_F(FRenderContentTest, TranslucencySortPriorityDrawsOverNearerSurfaces)
{
    WriteShader("M_TestGlass",
                "// blend translucent\n"
                "// param vector Color 1 1 1 1\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; S.Opacity = 0.9; }\n");
    UMaterialInterface* Glass = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestGlass");
    auto* Near = AddBox(FVector(-100, 0, 150), FVector(20, 200, 200), FLinearColor::White);
    auto* Far = AddBox(FVector(100, 0, 150), FVector(20, 200, 200), FLinearColor::White);
    Near->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Glass)->SetVectorParameterValue(
        "Color", FLinearColor(1, 0, 0));
    Far->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Glass)->SetVectorParameterValue(
        "Color", FLinearColor(0, 0, 1));
    const FRGB Sorted = Average(Draw(), 0.47, 0.47, 0.53, 0.53);
    EXPECT_GT(Sorted.R, Sorted.B);
    Far->GetStaticMeshComponent()->TranslucencySortPriority = 3.f;
    const FRGB Raised = Average(Draw(), 0.47, 0.47, 0.53, 0.53);
    EXPECT_GT(Raised.B, Raised.R);
}

// Sheets drawn in the smaller target blend over the scene as the same sheets drawn at full size do, one
// over the other in their order, and never over an opaque surface in front of them.
TEST_F(FRenderContentTest, CoarseTranslucentSheetsBlendAsFullSizeOnesAndStayBehindNearerSurfaces)
{
    const std::string Body =
        "// param vector Color 1 1 1 1\n"
        "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb; S.Opacity = 0.5; }\n";
    WriteShader("M_TestSheet", "// blend translucent\n" + Body);
    WriteShader("M_TestCoarseSheet", "// blend translucent\n// resolution 1/4\n" + Body);
    TurnOffBloom();
    // A lit wall behind, so what the sheets leave of the scene shows.
    auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-30, 0, 0));
    Sun->GetComponent()->SetIntensity(5.f);
    AddBox(FVector(600, 0, 150), FVector(20, 3000, 3000), FLinearColor(0.5f, 0.5f, 0.5f));
    AddBox(FVector(-200, 0, 150), FVector(20, 120, 120), FLinearColor(0.f, 0.8f, 0.f));
    auto* Near = AddBox(FVector(100, 0, 150), FVector(20, 3000, 3000), FLinearColor::White);
    auto* Far = AddBox(FVector(300, 0, 150), FVector(20, 3000, 3000), FLinearColor::White);
    FRGB Middle[2], Side[2];
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        UMaterialInterface* Sheet = LoadObject<UMaterialInterface>(
            nullptr, Pass == 0 ? "/Game/Materials/M_TestSheet" : "/Game/Materials/M_TestCoarseSheet");
        ASSERT_NE(Sheet, nullptr);
        Near->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Sheet)->SetVectorParameterValue(
            "Color", FLinearColor(1, 0, 0));
        Far->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Sheet)->SetVectorParameterValue(
            "Color", FLinearColor(0, 0, 1));
        const FCapturedFrame Frame = Draw();
        Middle[Pass] = Average(Frame, 0.47, 0.47, 0.53, 0.53);
        Side[Pass] = Average(Frame, 0.1, 0.2, 0.3, 0.4);
    }
    // The near red sheet over the far blue one: more red than blue, as at full size.
    EXPECT_GT(Side[0].R, Side[0].B + 20);
    EXPECT_NEAR(Side[1].R, Side[0].R, 3);
    EXPECT_NEAR(Side[1].G, Side[0].G, 3);
    EXPECT_NEAR(Side[1].B, Side[0].B, 3);
    // The green box in front stays untinted.
    EXPECT_GT(Side[0].G, 20);
    for (const FRGB& Box : Middle)
    {
        EXPECT_GT(Box.G, std::max(Box.R, Box.B) + 20);
    }
}

// Over empty space the coarse sheets are laid on the scene as they are, without reading what lies
// behind: the picture is the one the depth-tested blend gives, pixel for pixel, away from a box that
// makes the scene no longer empty.
TEST_F(FRenderContentTest, CoarseSheetsOverEmptySpaceShowAsTheBlendOverTheClearDoes)
{
    WriteShader("M_TestCoarseSheet", "// blend translucent\n// resolution 1/4\n"
                                     "// param vector Color 1 1 1 1\n"
                                     "void MaterialSurface(inout FSurface S)\n"
                                     "{\n"
                                     "    S.Emissive = Color.rgb * (0.5 + 0.5 * TexCoord.x);\n"
                                     "    S.Opacity = 0.3 + 0.4 * TexCoord.y;\n"
                                     "}\n");
    TurnOffBloom();
    UMaterialInterface* Sheet = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestCoarseSheet");
    ASSERT_NE(Sheet, nullptr);
    const FLinearColor Colours[2] = {FLinearColor(1, 0, 0), FLinearColor(0, 0, 1)};
    for (int32 I = 0; I < 2; ++I)
    {
        auto* Plane = AddBox(FVector(100 + 200 * I, 0, 150), FVector(20, 1200, 1200), FLinearColor::White);
        Plane->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Sheet)->SetVectorParameterValue(
            "Color", Colours[I]);
    }
    const FCapturedFrame Empty = Draw();
    const FRGB Seen = Average(Empty, 0.1, 0.2, 0.3, 0.4);
    EXPECT_GT(Seen.R, Seen.B + 20) << "the near red sheet over the far blue one";
    // A box at the right edge, in front of the sheets.
    AddBox(FVector(-100, 330, 150), FVector(40, 40, 40), FLinearColor(0.f, 0.8f, 0.f));
    const FCapturedFrame WithBox = Draw();
    ASSERT_EQ(WithBox.Pixels.size(), Empty.Pixels.size());
    int32 Differing = 0;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width / 2; ++X)
        {
            Differing += WithBox.Pixels[Y * Width + X] == Empty.Pixels[Y * Width + X] ? 0 : 1;
        }
    }
    EXPECT_EQ(Differing, 0) << "the left half, well away from the box";
    // Unlit, the box is a dark patch in front of the sheets.
    const FRGB Box = Average(WithBox, 0.81, 0.46, 0.85, 0.54);
    EXPECT_LT(Box.R, Average(Empty, 0.81, 0.46, 0.85, 0.54).R / 2) << "the box is drawn in front";
}

// Under the warm-up the pass that lays the coarse sheets over the scene waits for a frame of its own for
// its first draw, as a surface's first draw with a new program does: the box's program, the sheet's, the
// second sheet's pictures of the same program, then the pass; and the frame after shows what a frame
// drawn without the warm-up shows.
TEST_F(FRenderContentTest, UnderTheWarmUpTheCoarseSheetsPassWaitsItsTurnForItsFirstDraw)
{
    WriteShader("M_TestWarmCoarse", "// blend translucent\n// resolution 1/4\n"
                                    "// param vector Color 1 1 1 1\n"
                                    "void MaterialSurface(inout FSurface S)\n"
                                    "{\n"
                                    "    S.Emissive = Color.rgb;\n"
                                    "    S.Opacity = 0.5;\n"
                                    "}\n");
    TurnOffBloom();
    UMaterialInterface* Sheet = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestWarmCoarse");
    ASSERT_NE(Sheet, nullptr);
    AddBox(FVector(600, 0, 150), FVector(20, 1200, 1200), FLinearColor(0.2f, 0.2f, 0.2f));
    for (int32 I = 0; I < 2; ++I)
    {
        auto* Plane = AddBox(FVector(100 + 200 * I, 0, 150), FVector(20, 1200, 1200), FLinearColor::White);
        Plane->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Sheet)->SetVectorParameterValue(
            "Color", I == 0 ? FLinearColor(1, 0, 0) : FLinearColor(0, 0, 1));
    }
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    int32 Frames = 0;
    FCapturedFrame Last;
    do
    {
        Last = Draw();
        ++Frames;
        EXPECT_LE(RenderGL::FrameBuilds().FirstDraws, 1) << "frame " << Frames;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 20);
    EXPECT_EQ(Frames, 4);
    bWarmUp = false;
    const FCapturedFrame Plain = Draw();
    ASSERT_EQ(Last.Pixels.size(), Plain.Pixels.size());
    EXPECT_TRUE(Last.Pixels == Plain.Pixels);
    const FRGB Seen = Average(Plain, 0.4, 0.4, 0.6, 0.6);
    EXPECT_GT(Seen.R, Seen.G + 20) << "the near red sheet";
}

// The buffer view's console lines leave it as they found it when a test ends, whatever the test did.
// Under a cover's warm-up, a frame pays for one new program's first draw at the least and, past its
// budget, leaves the other new programs' draws to the frames after, saying so; once every program has
// drawn, the frame is whole. The programs' builds count toward that budget and wait with their draws, so
// a frame builds no more of them than it draws. Without the warm-up a new program draws on its first
// frame.
TEST_F(FRenderContentTest, UnderTheWarmUpNewProgramsDrawOneAFrameUntilTheFrameIsWhole)
{
    const std::vector<UMaterialInterface*> Materials =
        ColourMaterials("M_TestWarm", {"1.0, 0.0, 0.0", "0.0, 1.0, 0.0", "0.0, 0.0, 1.0", "1.0, 1.0, 0.0"});
    for (UMaterialInterface* Material : Materials)
    {
        ASSERT_NE(Material, nullptr);
    }
    TurnOffBloom();
    // Three boxes across the middle of the picture, left to right, each with a material of its own.
    for (int32 I = 0; I < 3; ++I)
    {
        AddColourBox(0, -200.0 + 200.0 * I, Materials[I]);
    }
    const auto Shown = RedGreenBlueShown;
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    for (int32 Frame = 1; Frame <= 3; ++Frame)
    {
        const FCapturedFrame Picture = Draw();
        EXPECT_EQ(Shown(Picture), Frame) << "frame " << Frame;
        EXPECT_EQ(Renderer->GetStats().bDrawsHeldBack, Frame < 3) << "frame " << Frame;
        EXPECT_EQ(RenderGL::FrameBuilds().Programs, 1) << "frame " << Frame;
    }
    EXPECT_EQ(Shown(Draw()), 3);
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    EXPECT_EQ(RenderGL::FrameBuilds().Programs, 0);

    // A fourth box in front of the middle one.
    bWarmUp = false;
    AddColourBox(-150, 0, Materials[3]);
    const FCapturedFrame Uncovered = Draw();
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    const FRGB Yellow = Average(Uncovered, 0.47, 0.46, 0.53, 0.54);
    EXPECT_GT(Yellow.R, 150);
    EXPECT_GT(Yellow.G, 150);
}

// However large the share a frame may spend under the warm-up, it makes one first draw of a program never
// drawn before at the most (where the driver builds its code, up to a few hundred milliseconds), and none
// in a frame that has already built several programs: frame by frame the boxes come in one at a time.
TEST_F(FRenderContentTest, UnderTheWarmUpAFrameMakesOneFirstDrawOfANewProgramWhateverItsShare)
{
    const std::vector<UMaterialInterface*> Materials =
        ColourMaterials("M_TestDear", {"1.0, 0.0, 0.0", "0.0, 1.0, 0.0", "0.0, 0.0, 1.0"});
    for (int32 I = 0; I < 3; ++I)
    {
        AddColourBox(0, -200.0 + 200.0 * I, Materials[I]);
    }
    TurnOffBloom();
    const auto Shown = RedGreenBlueShown;
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "1000000");
    bWarmUp = true;
    // The floor's program, then the three boxes' in the first frame; their draws one a frame after it.
    for (int32 Frame = 0; Frame <= 3; ++Frame)
    {
        const FCapturedFrame Picture = Draw();
        EXPECT_EQ(Shown(Picture), Frame) << "frame " << Frame;
        EXPECT_LE(RenderGL::FrameBuilds().FirstDraws, 1) << "frame " << Frame;
        EXPECT_EQ(Renderer->GetStats().bDrawsHeldBack, Frame < 3) << "frame " << Frame;
    }
    bWarmUp = false;
}

// Under the warm-up a caster whose program waits for a later frame is left out of that frame's shadow
// map, so the map keeps no depth of the still casters then: once every program is built, each caster
// shadows the floor under it, also after the warm-up.
TEST_F(FRenderContentTest, UnderTheWarmUpACasterWhoseProgramWaitsStillCastsOnceBuilt)
{
    AStaticMeshActor* Near = AddBoxInTheSun();
    AStaticMeshActor* Far =
        AddBox(FVector(0, 300, 400), FVector(200, 200, 200), FLinearColor(0.8f, 0.1f, 0.1f));
    for (int32 I = 0; I < 2; ++I)
    {
        const std::string Name = "M_TestWarmCaster" + std::to_string(I);
        WriteShader(Name, "void MaterialSurface(inout FSurface S) { S.BaseColor = vec3(0.8, 0.1, 0.1); }\n");
        (I == 0 ? Near : Far)
            ->GetStaticMeshComponent()
            ->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/" + Name));
    }
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    int32 Frames = 0;
    do
    {
        Draw();
        ++Frames;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 20);
    EXPECT_GE(Frames, 3) << "the floor's program, then each box's, one a frame";
    bWarmUp = false;
    // A metre of the floor is about 0.05 of the picture's width across its middle.
    auto Shade = [](const FCapturedFrame& Frame, double X)
    { return Average(Frame, X - 0.02, 0.48, X + 0.02, 0.52).G; };
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
        const FCapturedFrame Picture = Draw();
        EXPECT_LT(Shade(Picture, 0.5), Shade(Picture, 0.3) / 2) << "under the near box, frame " << Frame;
        EXPECT_LT(Shade(Picture, 0.65), Shade(Picture, 0.3) / 2) << "under the far box, frame " << Frame;
    }
}

// Under the warm-up, a part hidden now and one out of the view get their programs' first draws too, to
// no pixel, one a frame past the budget like the rest, so the frame that later shows them has none to
// make.
TEST_F(FRenderContentTest, UnderTheWarmUpPartsNotSeenAreFirstDrawnToNoPixel)
{
    const char* Colours[4] = {"1.0, 0.0, 0.0", "0.0, 1.0, 0.0", "0.0, 0.0, 1.0", "1.0, 1.0, 0.0"};
    std::vector<AStaticMeshActor*> Boxes;
    // The red box in the middle, the green one hidden in front of it, the blue one far off to the left,
    // the yellow one kept out of the main pass (casting only its shadow, as a figure under the side
    // view's sprite does until a cut shows it).
    const FVector Places[4] = {FVector(0, 0, 150), FVector(-300, 0, 150), FVector(0, -1500, 150),
                               FVector(0, 1500, 150)};
    for (int32 I = 0; I < 4; ++I)
    {
        const std::string Name = "M_TestUnseen" + std::to_string(I);
        WriteShader(
            Name, std::string("// blend unlit\nvoid MaterialSurface(inout FSurface S) { S.Emissive = vec3(") +
                      Colours[I] + "); }\n");
        Boxes.push_back(World->SpawnActor<AStaticMeshActor>(Places[I]));
        Boxes.back()->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Boxes.back()->GetStaticMeshComponent()->SetMaterial(
            0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/" + Name));
    }
    Boxes[1]->GetStaticMeshComponent()->SetVisibility(false);
    Boxes[3]->GetStaticMeshComponent()->bRenderInMainPass = false;
    Boxes[3]->GetStaticMeshComponent()->CastShadow = true;
    TurnOffBloom();
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    int64 WarmTriangles = 0;
    for (int32 Frame = 1; Frame <= 4; ++Frame)
    {
        const FRGB Middle = Average(Draw(), 0.47, 0.46, 0.53, 0.54);
        WarmTriangles += Renderer->GetStats().Triangles;
        EXPECT_EQ(Renderer->GetStats().bDrawsHeldBack, Frame < 4) << "frame " << Frame;
        EXPECT_GT(Middle.R, 150) << "frame " << Frame;
        EXPECT_LT(Middle.G, 40) << "frame " << Frame;
    }
    Boxes[1]->GetStaticMeshComponent()->SetVisibility(true);
    const FRGB Shown = Average(Draw(), 0.47, 0.46, 0.53, 0.54);
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    EXPECT_GT(Shown.G, 150);
    const int64 BoxTriangles = Cube->GetNumTriangles();
    EXPECT_GT(BoxTriangles, 0);
    EXPECT_EQ(Renderer->GetStats().Triangles, BoxTriangles) << "the red box lies wholly behind the green one";
    // The red box four times, and the green, the blue and the yellow ones once each, whole: a first draw
    // of no triangles would build no code.
    EXPECT_EQ(WarmTriangles, 7 * BoxTriangles);
    bWarmUp = false;
}

// A software driver builds a program's code again for a material that brings it textures of another
// kind, as a sprite's instance does when it swaps its picture; under the warm-up such a draw waits its
// turn as a new program's first draw does.
TEST_F(FRenderTest, UnderTheWarmUpAnInstanceGivenNewTexturesDrawsAgainAsAFirstDraw)
{
    UMaterialInterface* Emissive =
        LoadObject<UMaterialInterface>(nullptr, "/Engine/EngineMaterials/EmissiveTexturedMaterial");
    ASSERT_NE(Emissive, nullptr);
    auto Picture = [](const FColor& Colour, TextureFilter Filter)
    {
        UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
        Texture->Pixels = std::vector<FColor>(4, Colour);
        Texture->Filter = Filter;
        return Texture;
    };
    std::vector<UMaterialInstanceDynamic*> Instances;
    for (int32 I = 0; I < 2; ++I)
    {
        auto* Box = World->SpawnActor<AStaticMeshActor>(FVector(0, -150.0 + 300.0 * I, 150));
        Box->GetStaticMeshComponent()->SetStaticMesh(Cube);
        Instances.push_back(Box->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Emissive));
        Instances.back()->SetTextureParameterValue("Texture", Picture(FColor(255, 0, 0), TF_Bilinear));
    }
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    Draw();
    EXPECT_TRUE(Renderer->GetStats().bDrawsHeldBack);
    Draw();
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    for (UMaterialInstanceDynamic* Instance : Instances)
    {
        Instance->SetTextureParameterValue("Texture", Picture(FColor(0, 0, 255), TF_Nearest));
    }
    Draw();
    EXPECT_TRUE(Renderer->GetStats().bDrawsHeldBack);
    Draw();
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    bWarmUp = false;
}

// A texture read only by texel is read through no sampler state of its own: a name in the head's comments,
// a longer name that starts with it, or spaces after the bracket leave the answer as the code's reads give
// it.
TEST(SceneShadersTest, ATextureIsReadOnlyByTexelWhenEveryReadOfItsNameFetchesATexelOrItsSize)
{
    struct FCase
    {
        const char* Code;
        bool bTexelOnly;
    };
    const FCase Cases[] = {
        {"// param texture Sheet\nvec4 C = texelFetch(Sheet, ivec2(0), 0);", true},
        {"ivec2 Size = textureSize( Sheet, 0);\nvec4 C = texelFetch(Sheet, Size - 1, 0);", true},
        {"vec4 C = texelFetch(Sheet, ivec2(0), 0) + texture(Sheet, TexCoord);", false},
        {"vec4 C = textureLod(Sheet, TexCoord, 0.0);", false},
        {"/* texture(Sheet, TexCoord) */ vec4 C = texelFetch(Sheet, ivec2(0), 0) + texture(SheetB, "
         "TexCoord);",
         true},
        {"vec4 C = texelFetch(SheetB, ivec2(0), 0);", false},
        {"// param texture Sheet\nvec4 C = vec4(1.0);", false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(SceneShaders::ReadsOnlyTexels(Case.Code, "Sheet"), Case.bTexelOnly) << Case.Code;
    }
}

// A material whose picture is read only by texel reads it through a sampler of the renderer's own; once
// its draws are done every unit reads through its texture's own filter and wrap again, so the passes
// after it filter as they did.
TEST_F(FRenderContentTest, APictureReadOnlyByTexelLeavesNoUnitOnItsSamplerOnceDrawn)
{
    WriteShader("M_TestTexels", "// blend unlit\n// param texture Sheet\n"
                                "void MaterialSurface(inout FSurface S) { S.Emissive = texelFetch(Sheet, "
                                "ivec2(0), 0).rgb; }\n");
    UMaterialInterface* Texels = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestTexels");
    ASSERT_NE(Texels, nullptr);
    UTexture2D* Picture = UTexture2D::CreateTransient(2, 2);
    Picture->Pixels = std::vector<FColor>(4, FColor(200, 40, 40));
    Picture->Filter = TF_Bilinear;
    auto* Box = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 150));
    Box->GetStaticMeshComponent()->SetStaticMesh(Cube);
    Box->GetStaticMeshComponent()->CreateDynamicMaterialInstance(0, Texels)->SetTextureParameterValue(
        "Sheet", Picture);
    const FRGB Middle = Average(Draw(), 0.47, 0.46, 0.53, 0.54);
    EXPECT_GT(Middle.R, Middle.G * 2) << "the box shows its picture";
    for (GLuint Unit = 0; Unit < 16; ++Unit)
    {
        GLint Sampler = -1;
        glGetIntegeri_v(GL_SAMPLER_BINDING, Unit, &Sampler);
        EXPECT_EQ(Sampler, 0) << "unit " << Unit;
    }
}

struct FBufferViewReset
{
    ~FBufferViewReset()
    {
        IConsoleManager::Get().ProcessUserConsoleInput("ShowFlag.VisualizeBuffer 0");
        IConsoleManager::Get().ProcessUserConsoleInput("r.BufferVisualizationTarget BaseColor");
    }
};

// The player's console lines switch the base-colour view; a target this renderer does not keep draws the
// lit picture and says so once.
TEST(BufferViewTest, ConsoleLinesSwitchTheBaseColourViewAndAnUnknownTargetStaysLit)
{
    FBufferViewReset Reset;
    FLogRecorder Log;
    auto* Controller = NewObject<APlayerController>();
    using BufferView::EBufferView;
    struct FCase
    {
        const char* Line;
        EBufferView Expected;
    };
    const FCase Cases[] = {
        {"r.BufferVisualizationTarget BaseColor", EBufferView::None},
        {"ShowFlag.VisualizeBuffer 1", EBufferView::BaseColor},
        {"ShowFlag.VisualizeBuffer 0", EBufferView::None},
        {"showflag.visualizebuffer 1", EBufferView::BaseColor},
        {"r.BufferVisualizationTarget SceneDepth", EBufferView::None},
        {"r.BufferVisualizationTarget basecolor", EBufferView::BaseColor},
        {"ShowFlag.VisualizeBuffer 0", EBufferView::None},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_TRUE(Controller->ConsoleCommand(Case.Line)) << Case.Line;
        EXPECT_EQ(BufferView::GetActive(), Case.Expected) << Case.Line;
    }
    EXPECT_TRUE(Controller->ConsoleCommand("r.BufferVisualizationTarget SceneDepth"));
    EXPECT_TRUE(Controller->ConsoleCommand("ShowFlag.VisualizeBuffer 1"));
    EXPECT_EQ(BufferView::GetActive(), EBufferView::None);
    EXPECT_EQ(Log.Count("'SceneDepth' is not kept here"), 1);
    UObject::FreeObject(Controller);
}

// In the base-colour view a lit box in the sun shows its material's colour, the same on every face, an
// unlit surface the colour it gives off; no sky, bloom, tone curve or post material is drawn over them.
// Switched off, the lit picture comes back as it was.
TEST_F(FRenderContentTest, TheBaseColourViewDrawsEachSurfaceInItsOwnColourUnlit)
{
    FBufferViewReset Reset;
    WriteShader("M_TestBlueWash",
                "// blend postprocess\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(0.0, 0.0, 1.0); "
                "S.Opacity = 0.5; }\n");
    WriteShader("M_TestOwnGlow", "// blend translucent\n"
                                 "// param vector Color 1 1 1 1\n"
                                 "void MaterialSurface(inout FSurface S) { S.Emissive = Color.rgb * 3.0; "
                                 "S.BaseColor = vec3(1.0); S.Opacity = 1.0; }\n");
    // Seen from above and in front: two faces of the red box that the sun lights unlike each other.
    View.Location = FVector(-500, 0, 550);
    View.Rotation = FRotator(-35, 0, 0);
    AddBox(FVector(0, -110, 150), FVector(180, 180, 180), FLinearColor(0.8f, 0.05f, 0.05f));
    auto* Glow = AddBox(FVector(0, 160, 150), FVector(120, 120, 120), FLinearColor::White);
    Glow->GetStaticMeshComponent()
        ->CreateDynamicMaterialInstance(
            0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestOwnGlow"))
        ->SetVectorParameterValue("Color", FLinearColor(0.1f / 3.f, 0.6f / 3.f, 0.2f / 3.f));
    AddSun();
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    World->SpawnActor<ASkyLight>();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    Volume->Settings.AddBlendable(LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestBlueWash"));

    // The red box's top and front face, the unlit box's front, and the sky above them.
    auto Regions = [](const FCapturedFrame& Frame)
    {
        return std::array<FRGB, 4>{
            Average(Frame, 0.36, 0.41, 0.44, 0.48), Average(Frame, 0.36, 0.6, 0.44, 0.7),
            Average(Frame, 0.61, 0.5, 0.66, 0.62), Average(Frame, 0.0, 0.0, 1.0, 0.05)};
    };
    const std::array<FRGB, 4> Lit = Regions(Draw());
    // The lit picture: lit, tone-mapped, and the wash lies over all of it.
    for (const FRGB& Region : Lit)
    {
        EXPECT_GT(Region.B, 120);
        EXPECT_LT(Region.R, 180);
    }

    IConsoleManager::Get().ProcessUserConsoleInput("r.BufferVisualizationTarget BaseColor");
    IConsoleManager::Get().ProcessUserConsoleInput("ShowFlag.VisualizeBuffer 1");
    const std::array<FRGB, 4> Base = Regions(Draw());
    // 0.8 and 0.05 display-encoded are 231 and 63; 0.1, 0.6 and 0.2 are 89, 203 and 124.
    for (int32 Face = 0; Face < 2; ++Face)
    {
        EXPECT_NEAR(Base[Face].R, 231, 3) << Face;
        EXPECT_NEAR(Base[Face].G, 63, 3) << Face;
        EXPECT_NEAR(Base[Face].B, 63, 3) << Face;
    }
    EXPECT_NEAR(Base[2].R, 89, 3);
    EXPECT_NEAR(Base[2].G, 203, 3);
    EXPECT_NEAR(Base[2].B, 124, 3);
    EXPECT_LT(Base[3].R + Base[3].G + Base[3].B, 3);

    IConsoleManager::Get().ProcessUserConsoleInput("ShowFlag.VisualizeBuffer 0");
    const std::array<FRGB, 4> Again = Regions(Draw());
    for (size_t I = 0; I < Lit.size(); ++I)
    {
        EXPECT_NEAR(Again[I].R, Lit[I].R, 1) << I;
        EXPECT_NEAR(Again[I].B, Lit[I].B, 1) << I;
    }
}

// Every material the project ships must build on the engine's templates, or it would draw plain.
TEST_F(FRenderTest, EveryShippedMaterialBuilds)
{
    const std::vector<std::string> Files =
        IFileManager::Get().FindFiles(FPaths::ProjectContentDir() + "Shaders", ".glsl");
    ASSERT_FALSE(Files.empty());
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    for (size_t I = 0; I < Files.size(); ++I)
    {
        const std::string Name = FPaths::GetBaseFilename(Files[I]);
        UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/" + Name);
        ASSERT_NE(Material, nullptr) << Name;
        if (Material->GetBaseMaterial()->Template == EMaterialTemplate::PostProcess)
        {
            Volume->Settings.AddBlendable(Material);
            continue;
        }
        AStaticMeshActor* Box = AddBox(FVector(0, I * 120.0, 150), FVector(100), FLinearColor::White);
        Box->GetStaticMeshComponent()->SetMaterial(0, Material);
    }
    FLogRecorder Log;
    Draw();
    // Their base-colour builds too.
    FBufferViewReset Reset;
    IConsoleManager::Get().ProcessUserConsoleInput("ShowFlag.VisualizeBuffer 1");
    Draw();
    EXPECT_EQ(Log.Count("does not build"), 0);
    EXPECT_EQ(Log.Count("is missing"), 0);
}

TEST_F(FRenderTest, WidgetsAndTheCanvasDrawOverTheSceneOnlyInCapturesWithUI)
{
    FSlateWindowElementList Elements;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({0, 0}, {40, 30}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(1, 1, 0, 1));
    // A clip keeps the second box to the frame's right half.
    Elements.PushClip(FSlateRect(80, 0, 160, 90));
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({40, 60}, {120, 30}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(0, 1, 1, 1));
    Elements.PopClip();
    FCanvasDrawList Canvas(Width, Height);
    Canvas.DrawRect(FLinearColor(1, 0, 0, 1), 120, 0, 40, 30);
    const FCapturedFrame Scene = Draw(false, &Elements, &Canvas);
    const FCapturedFrame WithUI = Draw(true, &Elements, &Canvas);
    EXPECT_LT(Average(Scene, 0, 0, 0.2, 0.3).R, 30);
    const FRGB Yellow = Average(WithUI, 0, 0, 0.2, 0.3);
    EXPECT_GT(Yellow.R, 240);
    EXPECT_GT(Yellow.G, 240);
    EXPECT_GT(Average(WithUI, 0.8, 0, 1, 0.3).R, 240);
    EXPECT_GT(Average(WithUI, 0.55, 0.7, 1, 1).G, 240);
    EXPECT_LT(Average(WithUI, 0.3, 0.7, 0.45, 1).G, 30);
}

// Under widgets that cover the view the world is left out: the widgets draw over black, with and
// without a read-back of the frame.
TEST_F(FRenderTest, WithTheWorldHiddenOnlyTheWidgetsDrawOverBlack)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    FSlateWindowElementList Elements;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({0, 0}, {40, 30}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(1, 1, 0, 1));
    EXPECT_GT(Average(Draw(true, &Elements), 0.45, 0.45, 0.55, 0.55).R, 60);

    bWorldHidden = true;
    for (const bool bShowUI : {false, true})
    {
        const FCapturedFrame Frame = Draw(bShowUI, &Elements);
        const FRGB Middle = Average(Frame, 0.45, 0.45, 0.55, 0.55);
        EXPECT_EQ(Middle.R + Middle.G + Middle.B, 0) << "UI shown: " << bShowUI;
        const FRGB Corner = Average(Frame, 0, 0, 0.2, 0.3);
        EXPECT_EQ(Corner.G > 240, bShowUI) << "UI shown: " << bShowUI;
        EXPECT_EQ(Corner.G < 1, !bShowUI) << "UI shown: " << bShowUI;
    }
    FCapturedFrame Shot;
    EXPECT_EQ(CompareBackBufferWithScreenshot(Shot), 0);
}

// A premultiplied glow of alpha 0 adds its light; straight alpha would blend it away to nothing.
TEST_F(FRenderTest, PremultipliedWidgetsAddTheirColourAndCoverByTheirAlpha)
{
    FSlateWindowElementList Elements;
    FSlateBrush White;
    const FLinearColor Glow(0, 0.5f, 0, 0);
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({0, 0}, {50, 90}, 1), &White,
                               ESlateDrawEffect::PreMultipliedAlpha, Glow);
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({55, 0}, {50, 90}, 1), &White,
                               ESlateDrawEffect::None, Glow);
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({110, 0}, {50, 90}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(1, 0, 0, 1));
    FSlateDrawElement::MakeBox(Elements, 2, FPaintGeometry({110, 0}, {50, 90}, 1), &White,
                               ESlateDrawEffect::PreMultipliedAlpha, FLinearColor(0, 0, 0, 0.5f));
    const FCapturedFrame Frame = Draw(true, &Elements);
    EXPECT_GT(Average(Frame, 0, 0, 0.3, 1).G, 150);
    EXPECT_LT(Average(Frame, 0.35, 0, 0.65, 1).G, 30);
    const FRGB Covered = Average(Frame, 0.7, 0, 1, 1);
    EXPECT_GT(Covered.R, 100);
    EXPECT_LT(Covered.R, 160);
}

// Widget colours are linear and land sRGB-encoded. A draw of one colour gets it encoded at its
// vertices, a gradient between two colours at each pixel: either way a pixel shows the curve of its
// own linear colour, and the curve is taken once.
TEST_F(FRenderTest, WidgetColoursLandOnTheSRGBCurveOnceWhetherOneColourOrAGradientBetweenTwo)
{
    const auto Encode = [](double C)
    { return 255.0 * (C < 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055); };
    const FLinearColor Violet(0.2f, 0.05f, 0.6f, 1.f);
    FSlateWindowElementList Elements;
    FSlateBrush White;
    // Left: flat violet. Middle: black to white. Right: violet fading out to the right over black.
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({0, 0}, {40, 90}, 1), &White,
                               ESlateDrawEffect::None, Violet);
    FSlateDrawElement::MakeGradient(Elements, 1, FPaintGeometry({40, 0}, {80, 90}, 1),
                                    {FSlateGradientStop({0, 0}, FLinearColor(0, 0, 0, 1)),
                                     FSlateGradientStop({80, 0}, FLinearColor(1, 1, 1, 1))},
                                    Orient_Vertical);
    FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({120, 0}, {40, 90}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(0, 0, 0, 1));
    FSlateDrawElement::MakeGradient(Elements, 2, FPaintGeometry({120, 0}, {40, 90}, 1),
                                    {FSlateGradientStop({0, 0}, Violet),
                                     FSlateGradientStop({40, 0}, Violet.CopyWithNewOpacity(0.f))},
                                    Orient_Vertical);
    const FCapturedFrame Frame = Draw(true, &Elements);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Width) * Height);
    struct FCase
    {
        int32 X;
        double R, G, B;
    };
    // The gradients' pixel centres lie at x + 0.5 along them.
    const double Mid = 40.5 / 80.0;
    const double Faded = 1.0 - 20.5 / 40.0;
    const FCase Cases[] = {
        {20, Encode(0.2), Encode(0.05), Encode(0.6)},
        {80, Encode(Mid), Encode(Mid), Encode(Mid)},
        {140, Faded * Encode(0.2), Faded * Encode(0.05), Faded * Encode(0.6)},
    };
    for (const FCase& Case : Cases)
    {
        const FColor& P = Frame.Pixels[static_cast<size_t>(45) * Width + Case.X];
        EXPECT_NEAR(P.R, Case.R, 1.5) << "at x " << Case.X;
        EXPECT_NEAR(P.G, Case.G, 1.5) << "at x " << Case.X;
        EXPECT_NEAR(P.B, Case.B, 1.5) << "at x " << Case.X;
    }
}

// Soft layers drawn coarse, at a quarter of the window's width and height and laid over it once, land as
// they do drawn at full size: light added, straight alpha and premultiplied alike, and in order with what
// is drawn under and over them, whether a run of them ends the list or sits between other widgets. The
// window's 90 rows do not divide by four.
TEST_F(FRenderTest, CoarseSoftLayersLandAsAtFullSizeInOrderWithTheWidgetsAroundThem)
{
    const auto Widgets = [](ESlateDrawEffect Coarse, bool bBoxOver)
    {
        FSlateWindowElementList Elements;
        FSlateBrush White;
        const FPaintGeometry Window({0, 0}, {static_cast<double>(Width), static_cast<double>(Height)}, 1);
        FSlateDrawElement::MakeBox(Elements, 1, Window, &White, ESlateDrawEffect::None,
                                   FLinearColor(0.02f, 0.03f, 0.1f, 1.f));
        FSlateDrawElement::MakeGradient(
            Elements, 2, Window,
            {FSlateGradientStop({0, 0}, FLinearColor(0.5f, 0.1f, 0.7f, 0.1f)),
             FSlateGradientStop({Width, 0}, FLinearColor(0.6f, 0.2f, 0.8f, 0.8f))},
            Orient_Vertical, Coarse);
        FSlateDrawElement::MakeGradient(
            Elements, 3, Window,
            {FSlateGradientStop({0, 0}, FLinearColor(0.3f, 0.15f, 0.f, 0.2f)),
             FSlateGradientStop({0, Height}, FLinearColor(0.1f, 0.3f, 0.1f, 0.9f))},
            Orient_Horizontal, Coarse | ESlateDrawEffect::Additive);
        FSlateDrawElement::MakeGradient(Elements, 4, Window,
                                        {FSlateGradientStop({0, 0}, FLinearColor(0.06f, 0.03f, 0.09f, 0.f)),
                                         FSlateGradientStop({Width, 0}, FLinearColor(0.2f, 0.1f, 0.3f, 0.f))},
                                        Orient_Vertical, Coarse | ESlateDrawEffect::PreMultipliedAlpha);
        if (bBoxOver)
        {
            FSlateDrawElement::MakeBox(Elements, 5, FPaintGeometry({70, 30}, {20, 20}, 1), &White,
                                       ESlateDrawEffect::None, FLinearColor(0.9f, 0.8f, 0.1f, 1.f));
        }
        return Elements;
    };
    for (const bool bBoxOver : {true, false})
    {
        SCOPED_TRACE(bBoxOver ? "a box over the run" : "the run last");
        const FSlateWindowElementList Full = Widgets(ESlateDrawEffect::None, bBoxOver);
        const FSlateWindowElementList Coarse = Widgets(ESlateDrawEffect::Coarse, bBoxOver);
        const FCapturedFrame A = Draw(true, &Full);
        const FCapturedFrame B = Draw(true, &Coarse);
        ASSERT_EQ(A.Pixels.size(), static_cast<size_t>(Width) * Height);
        ASSERT_EQ(B.Pixels.size(), A.Pixels.size());
        // A few levels at most, where a ramp bends on the sRGB curve between two of the small picture's
        // pixels or meets the window's edge with no pixel beyond to blend toward. (Light rising from black
        // bends the most: soft layers that fade out to nothing differ by up to about five levels there.)
        EXPECT_LE(LargestDifference(A, B), 4);
        const FColor& Middle = B.Pixels[static_cast<size_t>(40) * Width + 80];
        const FColor& Under = A.Pixels[static_cast<size_t>(40) * Width + 80];
        if (bBoxOver)
        {
            EXPECT_EQ(Middle, Under) << "the box drawn over the coarse layers covers them as before";
            EXPECT_GT(Middle.R, 200);
        }
        else
        {
            EXPECT_GT(Middle.R, 60) << "the coarse layers show over the dark box under them";
        }
    }
}

// A shape of custom vertices whose triangles each have one colour, several over the shape (the story
// overlays' shard rims), lands each on its own colour; one whose colour runs across a triangle still
// blends in linear light and takes the curve at each pixel.
TEST_F(FRenderTest, CustomTrianglesOfOneColourEachLandOnTheirColoursAndAGradientAcrossOneOnTheCurve)
{
    const auto Quad = [](std::vector<FSlateVertex>& Verts, std::vector<uint32>& Indices, double X0, double X1,
                         FColor Left, FColor Right)
    {
        const uint32 Base = static_cast<uint32>(Verts.size());
        Verts.push_back({FVector2D(X0, 0), FVector2D(), Left});
        Verts.push_back({FVector2D(X1, 0), FVector2D(), Right});
        Verts.push_back({FVector2D(X1, 90), FVector2D(), Right});
        Verts.push_back({FVector2D(X0, 90), FVector2D(), Left});
        Indices.insert(Indices.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    };
    const FColor Rose(200, 40, 90), Sky(30, 160, 220);
    FSlateWindowElementList Elements;
    std::vector<FSlateVertex> Flat, Ramp;
    std::vector<uint32> FlatIndices, RampIndices;
    Quad(Flat, FlatIndices, 0, 40, Rose, Rose);
    Quad(Flat, FlatIndices, 40, 80, Sky, Sky);
    Quad(Ramp, RampIndices, 80, 160, FColor(0, 0, 0), FColor(255, 255, 255));
    FSlateDrawElement::MakeCustomVerts(Elements, 1, nullptr, Flat, FlatIndices);
    FSlateDrawElement::MakeCustomVerts(Elements, 1, nullptr, Ramp, RampIndices);
    const FCapturedFrame Frame = Draw(true, &Elements);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Width) * Height);
    const double Mid = 255.0 * (1.055 * std::pow(40.5 / 80.0, 1.0 / 2.4) - 0.055);
    struct FCase
    {
        int32 X;
        double R, G, B;
    };
    const FCase Cases[] = {{20, 200, 40, 90}, {60, 30, 160, 220}, {120, Mid, Mid, Mid}};
    for (const FCase& Case : Cases)
    {
        const FColor& P = Frame.Pixels[static_cast<size_t>(45) * Width + Case.X];
        EXPECT_NEAR(P.R, Case.R, 1.5) << "at x " << Case.X;
        EXPECT_NEAR(P.G, Case.G, 1.5) << "at x " << Case.X;
        EXPECT_NEAR(P.B, Case.B, 1.5) << "at x " << Case.X;
    }
}

// Nothing reads the finished frame, so it is drawn straight into the back buffer; a screenshot request
// on the next frame is answered with the same picture, widgets included.
TEST_F(FRenderTest, AFrameNobodyReadsGoesStraightToTheBackBufferYetAScreenshotGetsItAll)
{
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    World->SpawnActor<ASkyLight>();
    FCapturedFrame Shot;
    EXPECT_LE(CompareBackBufferWithScreenshot(Shot), 1);
    EXPECT_GT(Average(Shot, 0.45, 0.45, 0.55, 0.55).R, 60);
    EXPECT_GT(Average(Shot, 0, 0, 0.2, 0.3).G, 240);
}

// With post materials the last of them is the pass that draws into the back buffer.
TEST_F(FRenderContentTest, TheLastPostMaterialDrawsStraightToTheBackBufferYetAScreenshotGetsItAll)
{
    WriteShader("M_TestSwap", "// blend postprocess\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive = S.Emissive.bgr; }\n");
    WriteShader("M_TestHalf", "// blend postprocess\n"
                              "void MaterialSurface(inout FSurface S) { S.Emissive *= 0.5; }\n");
    AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AddSun();
    World->SpawnActor(ASkyAtmosphere::StaticClass(), FTransform::Identity);
    World->SpawnActor<ASkyLight>();
    auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
    Volume->bUnbound = true;
    const FCapturedFrame Plain = Draw();
    Volume->Settings.AddBlendable(LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestSwap"));
    Volume->Settings.AddBlendable(LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestHalf"));
    FCapturedFrame Shot;
    EXPECT_LE(CompareBackBufferWithScreenshot(Shot), 1);
    // Both passes ran, in order, under the widgets: the red box turned blue and dimmed, the yellow
    // widget kept its colour.
    const FRGB Was = Average(Plain, 0.45, 0.45, 0.55, 0.55), Now = Average(Shot, 0.45, 0.45, 0.55, 0.55);
    EXPECT_NEAR(Now.B, Was.R / 2, 3);
    EXPECT_LT(Now.R, 40);
    EXPECT_GT(Average(Shot, 0, 0, 0.2, 0.3).G, 240);
}

// A post material that reads the scene once a block sees the same picture when the scene is drawn at a
// block a pixel, its grid on the blocks: colour, depth and stencil IDs alike, for even and odd blocks and
// grids shifted by fractions of a pixel, whether it runs once a view pixel or is drawn in blocks.
TEST_F(FRenderContentTest, ASceneDrawnABlockAPixelShowsEachBlockWhatTheWholeSceneShowsAtItsCentre)
{
    // The same material read once a view pixel, and drawn in blocks (once a scene pixel, then expanded).
    const std::string Body = "// param scalar Size 4\n"
                             "// param vector Offset 0 0 0 0\n"
                             "void MaterialSurface(inout FSurface S)\n"
                             "{\n"
                             "    vec2 Cell = floor((FragCoord - Offset.xy) / Size);\n"
                             "    vec2 Centre = floor((Cell + 0.5) * Size + Offset.xy) + 0.5;\n"
                             "    vec2 UV = clamp(Centre / ViewSize, vec2(0.0), vec2(1.0));\n"
                             "    vec3 C = SampleSceneColor(UV).rgb;\n"
                             "    C.g = fract(SampleSceneDepth(UV) / 150.0);\n"
                             "    if (SampleCustomStencil(UV) == 7u) C.b = 1.0;\n"
                             "    S.Emissive = C;\n"
                             "}\n";
    WriteShader("M_TestBlocks", "// blend postprocess\n" + Body);
    WriteShader("M_TestBlocksDrawn", "// blend postprocess\n// blocks\n" + Body);
    auto* Marked = AddBox(FVector(-150, 60, 60), FVector(60, 60, 60), FLinearColor(0.9f, 0.9f, 0.2f));
    Marked->GetStaticMeshComponent()->SetRenderCustomDepth(true);
    Marked->GetStaticMeshComponent()->SetCustomDepthStencilValue(7);
    APostProcessVolume* Volume = AddBoxesOnAFloorUnderAVolume();
    // At whole sizes each scene pixel shows what the whole scene shows at its block's centre pixel, and
    // the pictures agree; at uneven sizes it shows the block's true centre, within half a view pixel of
    // what the block reads, so only blocks on an edge may differ.
    struct FCase
    {
        float Size;
        double OffsetX, OffsetY;
    };
    const FCase Cases[] = {{4.f, 0.0, 0.0}, {4.f, 1.3, 2.7},  {4.f, 3.5, 0.25}, {3.f, 1.6, 0.4},
                           {5.f, 4.9, 3.1}, {2.7f, 1.9, 0.4}, {3.4f, 0.0, 2.2}};
    for (const char* Name : {"M_TestBlocks", "M_TestBlocksDrawn"})
    {
        UMaterialInstanceDynamic* Blocks = UMaterialInstanceDynamic::Create(
            LoadObject<UMaterialInterface>(nullptr, std::string("/Game/Materials/") + Name), World);
        ASSERT_NE(Blocks, nullptr);
        Volume->Settings.WeightedBlendables.Array.clear();
        Volume->Settings.AddBlendable(Blocks);
        for (const FCase& Case : Cases)
        {
            Blocks->SetScalarParameterValue("Size", Case.Size);
            Blocks->SetVectorParameterValue("Offset", FLinearColor(static_cast<float>(Case.OffsetX),
                                                                   static_cast<float>(Case.OffsetY), 0, 0));
            Volume->Settings.bOverride_ScreenPercentage = false;
            const FCapturedFrame Whole = Draw();
            EXPECT_EQ(Renderer->GetStats().SceneWidth, Width);

            const bool bWhole = Case.Size == std::round(Case.Size);
            Volume->Settings.bOverride_ScreenPercentage = true;
            Volume->Settings.ScreenPercentage = 100.f / Case.Size;
            Volume->Settings.ScreenPercentageGridOrigin = FVector2D(Case.OffsetX, Case.OffsetY);
            const FCapturedFrame Small = Draw();
            EXPECT_LE(Renderer->GetStats().SceneWidth, Width / Case.Size + 2) << Case.Size;
            EXPECT_LE(Renderer->GetStats().SceneHeight, Height / Case.Size + 2) << Case.Size;
            ASSERT_EQ(Small.Pixels.size(), Whole.Pixels.size());

            // Blocks cut by the view's edge read a clamped point in the whole scene; they are left out.
            int32 Worst = 0, Marks = 0, Off = 0, Counted = 0;
            const int32 Margin = static_cast<int32>(Case.Size) + 2;
            for (int32 Y = Margin; Y < Height - Margin; ++Y)
            {
                for (int32 X = Margin; X < Width - Margin; ++X)
                {
                    const FColor& A = Whole.Pixels[static_cast<size_t>(Y) * Width + X];
                    const FColor& B = Small.Pixels[static_cast<size_t>(Y) * Width + X];
                    const int32 Apart =
                        std::max({std::abs(A.R - B.R), std::abs(A.G - B.G), std::abs(A.B - B.B)});
                    Worst = std::max(Worst, Apart);
                    // Half a pixel along the floor moves a row across a depth band's edge; the colour and
                    // the IDs show a wrong block.
                    Off += std::max(std::abs(A.R - B.R), std::abs(A.B - B.B)) > 24 ? 1 : 0;
                    ++Counted;
                    Marks += A.B == 255 ? 1 : 0;
                }
            }
            if (bWhole)
            {
                EXPECT_LE(Worst, 2) << Name << " " << Case.Size << " " << Case.OffsetX << " " << Case.OffsetY;
            }
            else
            {
                EXPECT_LT(Off, Counted / 20)
                    << Name << " " << Case.Size << " " << Case.OffsetX << " " << Case.OffsetY;
            }
            EXPECT_GT(Marks, 50);
        }
    }
    // The expansion of the last material drawn in blocks goes straight to the back buffer, too.
    FCapturedFrame Shot;
    EXPECT_LE(CompareBackBufferWithScreenshot(Shot), 1);
}

// Solid, opaque boxes of the widgets that span the window's width at its top or bottom cover whole rows;
// translucent, textured, narrower, additive or clipped-off boxes do not, and stacked ones join.
TEST(FSlateRendererTest, CoveredRowsAreTheWholeRowsFullWidthOpaqueBoxesPaintAtTheEdges)
{
    struct FBox
    {
        double X, Y, W, H;
        float Alpha = 1.f;
        bool bTextured = false;
        ESlateDrawEffect Effects = ESlateDrawEffect::None;
        double ClipBottom = 1e9;
    };
    struct FCase
    {
        const char* What;
        std::vector<FBox> Boxes;
        int32 Top, Bottom;
    };
    const FCase Cases[] = {
        {"bars", {{0, 0, 160, 13}, {0, 81, 160, 9}}, 13, 9},
        {"a fraction of a row is not a row", {{0, 0, 160, 12.6}, {-5, 80.4, 170, 20}}, 12, 9},
        {"translucent", {{0, 0, 160, 13, 0.99f}}, 0, 0},
        {"textured", {{0, 0, 160, 13, 1.f, true}}, 0, 0},
        {"additive", {{0, 0, 160, 13, 1.f, false, ESlateDrawEffect::Additive}}, 0, 0},
        {"narrower than the window", {{1, 0, 159, 13}}, 0, 0},
        {"off the edge", {{0, 2, 160, 13}}, 0, 0},
        {"clipped", {{0, 0, 160, 13, 1.f, false, ESlateDrawEffect::None, 7}}, 7, 0},
        {"stacked", {{0, 9, 160, 6}, {0, 0, 160, 10}, {0, 85, 160, 5}, {0, 70, 160, 16}}, 15, 20},
        {"the whole window", {{0, 0, 160, 90}}, 90, 90},
    };
    int32 Texture = 0;
    for (const FCase& Case : Cases)
    {
        FSlateWindowElementList Elements;
        for (const FBox& Box : Case.Boxes)
        {
            FSlateBrush Brush;
            Brush.SetResourceObject(Box.bTextured ? &Texture : nullptr);
            Elements.PushClip(FSlateRect(-100, -100, 1000, Box.ClipBottom));
            FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({Box.X, Box.Y}, {Box.W, Box.H}, 1), &Brush,
                                       Box.Effects, FLinearColor(0.1f, 0.1f, 0.1f, Box.Alpha));
            Elements.PopClip();
        }
        const FSlateRenderer::FCoveredRows Rows = FSlateRenderer::CoveredRows(&Elements, 160, 90);
        EXPECT_EQ(Rows.Top, Case.Top) << Case.What;
        EXPECT_EQ(Rows.Bottom, Case.Bottom) << Case.What;
    }
    EXPECT_EQ(FSlateRenderer::CoveredRows(nullptr, 160, 90).Top, 0);
}

// Widgets drawn before a film's bars keep to the rows the bars leave open, and only those: what is drawn
// over the bars still shows on them, and each bar still paints its own rows. The same widgets under bars
// a hair short of solid, which cover no row, are the picture to match.
TEST_F(FRenderContentTest, WidgetsUnderAFilmsBarsShowTheSamePictureAndThoseOverThemStillShow)
{
    AddBoxesOnAFloorUnderAVolume();
    const int32 Top = 13, Bottom = 9;
    const auto Widgets = [&](float BarAlpha)
    {
        FSlateWindowElementList Elements;
        FSlateBrush White;
        const auto Box = [&](int32 Layer, FVector2D At, FVector2D Size, const FLinearColor& Colour)
        {
            FSlateDrawElement::MakeBox(Elements, Layer, FPaintGeometry(At, Size, 1), &White,
                                       ESlateDrawEffect::None, Colour);
        };
        Box(1, {0, 0}, {static_cast<double>(Width), static_cast<double>(Height)},
            FLinearColor(0.6f, 0.1f, 0.1f, 0.7f));
        Box(2, {5, 2}, {30, static_cast<double>(Height - 4)}, FLinearColor(0.1f, 0.1f, 0.7f, 1.f));
        Box(3, {0, 0}, {static_cast<double>(Width), Top}, FLinearColor(0.02f, 0.01f, 0.03f, BarAlpha));
        Box(4, {10, 4}, {30, 20}, FLinearColor(0.1f, 0.7f, 0.1f, 1.f));
        Box(5, {0, static_cast<double>(Height - Bottom)}, {static_cast<double>(Width), Bottom},
            FLinearColor(0.02f, 0.01f, 0.03f, BarAlpha));
        return Elements;
    };
    const FSlateWindowElementList Solid = Widgets(1.f), Short = Widgets(0.999f);
    ASSERT_EQ(FSlateRenderer::CoveredRows(&Solid, Width, Height).Top, Top);
    ASSERT_EQ(FSlateRenderer::CoveredRows(&Short, Width, Height).Top, 0);
    const FCapturedFrame Barred = Draw(true, &Solid);
    const FCapturedFrame Reference = Draw(true, &Short);
    ASSERT_EQ(Barred.Pixels.size(), Reference.Pixels.size());
    EXPECT_LE(LargestDifference(Barred, Reference), 1);
    // The green box drawn after the top bar shows on it.
    EXPECT_GT(Barred.Pixels[static_cast<size_t>(6) * Width + 20].G, 150);
}

// Under a film's bars the passes after the scene skip the covered rows, and every open row shows what it
// showed without the bars: straight from the tone map, through post materials that read their own pixel
// or round it (as far as they like, or as far as they say), and drawn a block a pixel then expanded, on
// grids shifted by fractions of a pixel. A
// read-back without the widgets still has every row.
TEST_F(FRenderContentTest, RowsUnderAFilmsBarsAreSkippedAndTheOpenRowsShowTheSamePicture)
{
    WriteShader("M_TestHalfBars", "// blend postprocess\n"
                                  "void MaterialSurface(inout FSurface S) { S.Emissive *= 0.5; }\n");
    WriteShader("M_TestReachBars", "// blend postprocess\n"
                                   "void MaterialSurface(inout FSurface S)\n"
                                   "{\n"
                                   "    vec2 UV = (FragCoord + vec2(0.0, 6.0)) / ViewSize;\n"
                                   "    S.Emissive = SampleSceneColor(UV).rgb;\n"
                                   "}\n");
    // Reads as far as M_TestReachBars, and says so.
    WriteShader("M_TestNearBars", "// blend postprocess\n// reach Far\n// param scalar Far 6\n"
                                  "void MaterialSurface(inout FSurface S)\n"
                                  "{\n"
                                  "    vec2 UV = (FragCoord + vec2(0.0, 6.0)) / ViewSize;\n"
                                  "    S.Emissive = SampleSceneColor(UV).rgb;\n"
                                  "}\n");
    WriteShader("M_TestBlocksNearBars",
                "// blend postprocess\n// blocks\n// reach Far\n// param scalar Far 9\n"
                "void MaterialSurface(inout FSurface S)\n"
                "{\n"
                "    vec2 UV = (FragCoord + vec2(0.0, 9.0)) / ViewSize;\n"
                "    S.Emissive = SampleSceneColor(UV).rgb * vec3(0.6, 0.8, 1.0);\n"
                "}\n");
    // Says it reads its own pixel, which holds only while its switch is off.
    WriteShader("M_TestWideBars",
                "// blend postprocess\n// switch Wide\n// reach Near\n"
                "// param scalar Near 1\n// param scalar Wide 0\n"
                "void MaterialSurface(inout FSurface S)\n"
                "{\n"
                "    float Off = 0.0;\n"
                "#if SWITCH_Wide\n"
                "    Off = 8.0 * Wide;\n"
                "#endif\n"
                "    S.Emissive = SampleSceneColor((FragCoord + vec2(0.0, Off)) / ViewSize).rgb;\n"
                "}\n");
    // Its switch reads farther, by a share of the view's height it says.
    WriteShader("M_TestFarBars",
                "// blend postprocess\n// switch Far\n// reach Near\n// reach Far height\n"
                "// param scalar Near 1\n// param scalar Far 0\n"
                "void MaterialSurface(inout FSurface S)\n"
                "{\n"
                "    float Off = 0.0;\n"
                "#if SWITCH_Far\n"
                "    Off = Far * ViewSize.y;\n"
                "#endif\n"
                "    S.Emissive = SampleSceneColor((FragCoord + vec2(0.0, Off)) / ViewSize).rgb;\n"
                "}\n");
    WriteShader("M_TestBlocksBars", "// blend postprocess\n// blocks\n"
                                    "void MaterialSurface(inout FSurface S)\n"
                                    "{\n"
                                    "    vec3 C = SampleSceneColor(FragCoord / ViewSize).rgb;\n"
                                    "    S.Emissive = C * vec3(1.0, 0.8, 0.6);\n"
                                    "}\n");
    APostProcessVolume* Volume = AddBoxesOnAFloorUnderAVolume();

    const int32 Top = 13, Bottom = 9;
    const FLinearColor Ink(0.02f, 0.01f, 0.03f, 1.f);
    FSlateWindowElementList Bars;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Bars, 1, FPaintGeometry({0, 0}, {Width, Top}, 1), &White,
                               ESlateDrawEffect::None, Ink);
    FSlateDrawElement::MakeBox(Bars, 1, FPaintGeometry({0, Height - Bottom}, {Width, Bottom}, 1), &White,
                               ESlateDrawEffect::None, Ink);
    struct FCase
    {
        std::vector<const char*> Materials;
        float BlockSize; // 0: the scene at the view's size
        double OffsetX, OffsetY;
        // A switch of the last material turned on, to that value.
        const char* SwitchOn = nullptr;
        float SwitchValue = 1.f;
    };
    const FCase Cases[] = {{{}, 0.f, 0, 0},
                           {{"M_TestHalfBars"}, 0.f, 0, 0},
                           {{"M_TestReachBars", "M_TestHalfBars"}, 0.f, 0, 0},
                           {{"M_TestHalfBars", "M_TestReachBars"}, 0.f, 0, 0},
                           {{"M_TestBlocksBars"}, 4.f, 1.3, 2.7},
                           {{"M_TestBlocksBars"}, 3.f, 1.6, 0.4},
                           {{"M_TestBlocksBars", "M_TestHalfBars"}, 5.f, 4.9, 3.1},
                           {{"M_TestHalfBars", "M_TestNearBars"}, 0.f, 0, 0},
                           {{"M_TestBlocksNearBars"}, 3.f, 1.6, 0.4},
                           {{"M_TestHalfBars", "M_TestWideBars"}, 0.f, 0, 0, "Wide"},
                           {{"M_TestHalfBars", "M_TestFarBars"}, 0.f, 0, 0, "Far", 0.1f}};
    for (const FCase& Case : Cases)
    {
        Volume->Settings.WeightedBlendables.Array.clear();
        for (const char* Name : Case.Materials)
        {
            UMaterialInterface* Material =
                LoadObject<UMaterialInterface>(nullptr, std::string("/Game/Materials/") + Name);
            if (Case.SwitchOn && Name == Case.Materials.back())
            {
                UMaterialInstanceDynamic* On = UMaterialInstanceDynamic::Create(Material, World);
                On->SetScalarParameterValue(Case.SwitchOn, Case.SwitchValue);
                Material = On;
            }
            Volume->Settings.AddBlendable(Material);
        }
        Volume->Settings.bOverride_ScreenPercentage = Case.BlockSize > 0.f;
        Volume->Settings.ScreenPercentage = Case.BlockSize > 0.f ? 100.f / Case.BlockSize : 100.f;
        Volume->Settings.ScreenPercentageGridOrigin = FVector2D(Case.OffsetX, Case.OffsetY);
        const std::string What = std::string(Case.Materials.empty() ? "tone map" : Case.Materials.back()) +
                                 " at " + std::to_string(Case.BlockSize);

        // Between the pictures, another view fills every row of the targets, so a skipped row that was
        // needed would show that view's pixels.
        const auto DrawAfterAnotherView = [&](bool bShowUI, const FSlateWindowElementList* Elements)
        {
            const FRotator Was = View.Rotation;
            View.Rotation = FRotator(-60, 150, 0);
            Draw(true);
            View.Rotation = Was;
            return Draw(bShowUI, Elements);
        };
        const FCapturedFrame Open = DrawAfterAnotherView(true, nullptr);
        const FCapturedFrame Barred = DrawAfterAnotherView(true, &Bars);
        const FCapturedFrame Bare = DrawAfterAnotherView(false, &Bars);
        ASSERT_EQ(Barred.Pixels.size(), Open.Pixels.size());
        ASSERT_EQ(Bare.Pixels.size(), Open.Pixels.size());
        int32 OpenApart = 0, BareApart = 0, NotInk = 0;
        for (int32 Y = 0; Y < Height; ++Y)
        {
            for (int32 X = 0; X < Width; ++X)
            {
                const size_t I = static_cast<size_t>(Y) * Width + X;
                const auto Apart = [](const FColor& A, const FColor& B)
                { return std::max({std::abs(A.R - B.R), std::abs(A.G - B.G), std::abs(A.B - B.B)}); };
                BareApart = std::max(BareApart, Apart(Bare.Pixels[I], Open.Pixels[I]));
                if (Y >= Top && Y < Height - Bottom)
                {
                    OpenApart = std::max(OpenApart, Apart(Barred.Pixels[I], Open.Pixels[I]));
                }
                else
                {
                    NotInk += Apart(Barred.Pixels[I], Barred.Pixels[0]) > 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(OpenApart, 0) << What;
        EXPECT_EQ(BareApart, 0) << What;
        EXPECT_EQ(NotInk, 0) << What;
        EXPECT_LT(Barred.Pixels[0].R + Barred.Pixels[0].G + Barred.Pixels[0].B, 3 * 60) << What;
    }
}

// Under the warm-up, with a widget over every row (a fade held shut), the passes after the scene draw to
// no pixel, and each one's first draw with targets it has not drawn into waits its turn past the frame's
// share as a surface's does: a pixel look and a post material brought in under the cover build their code
// there, one pass a frame, and the frame that opens shows what a frame drawn without the warm-up shows.
TEST_F(FRenderContentTest, UnderTheWarmUpBehindACoverThePassesAfterTheSceneMakeTheirFirstDrawsOneAFrame)
{
    WriteShader("M_TestCoverBlocks", "// blend postprocess\n// blocks\n"
                                     "void MaterialSurface(inout FSurface S)\n"
                                     "{\n"
                                     "    vec3 C = SampleSceneColor(FragCoord / ViewSize).rgb;\n"
                                     "    S.Emissive = C * vec3(1.0, 0.8, 0.6);\n"
                                     "}\n");
    APostProcessVolume* Volume = AddBoxesOnAFloorUnderAVolume();
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        Draw(true);
        if (!Renderer->GetStats().bDrawsHeldBack)
        {
            break;
        }
    }
    ASSERT_FALSE(Renderer->GetStats().bDrawsHeldBack) << "the scene's own first draws, open";

    Volume->Settings.AddBlendable(
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestCoverBlocks"));
    Volume->Settings.bOverride_ScreenPercentage = true;
    Volume->Settings.ScreenPercentage = 25.f;
    FSlateWindowElementList Cover;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Cover, 1, FPaintGeometry({0, 0}, {Width, Height}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(0.02f, 0.01f, 0.03f, 1.f));
    int32 Frames = 0;
    do
    {
        const FCapturedFrame Covered = Draw(true, &Cover);
        ++Frames;
        EXPECT_LE(RenderGL::FrameBuilds().FirstDraws, 1) << "frame " << Frames;
        EXPECT_EQ(std::count(Covered.Pixels.begin(), Covered.Pixels.end(), Covered.Pixels[0]),
                  static_cast<std::ptrdiff_t>(Covered.Pixels.size()))
            << "frame " << Frames;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 20);
    // The bloom's threshold from the smaller scene, its tone map, the post material and the expansion.
    EXPECT_GE(Frames, 4);
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);

    const FCapturedFrame Opened = Draw(true);
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    bWarmUp = false;
    const FCapturedFrame Plain = Draw(true);
    ASSERT_EQ(Opened.Pixels.size(), Plain.Pixels.size());
    EXPECT_TRUE(Opened.Pixels == Plain.Pixels);
    EXPECT_GT(Average(Plain, 0.3, 0.6, 0.7, 0.9).R, 20) << "the floor, lit";
}

// A cut turns a post material's switches on in play, and each set of them is a build of its own that
// would stall the frame that turns it on; under a cover every set is drawn before the cover lifts, a
// material the game puts on a part later is drawn with one there too, a frame goes the way a frame
// that is read does, and the light is measured as an automatic exposure would measure it.
TEST_F(FRenderContentTest, UnderACoverEveryBuildThePlayMayTurnToIsDrawnBeforeTheCoverLifts)
{
    WriteShader("M_TestCoverSwitches", "// blend postprocess\n// switch Fringe Wash\n"
                                       "// param scalar Fringe 0\n// param scalar Wash 0\n"
                                       "void MaterialSurface(inout FSurface S)\n"
                                       "{\n"
                                       "    S.Emissive = SampleSceneColor(FragCoord / ViewSize).rgb;\n"
                                       "#if SWITCH_Fringe\n"
                                       "    S.Emissive.r += Fringe;\n"
                                       "#endif\n"
                                       "#if SWITCH_Wash\n"
                                       "    S.Emissive.b += Wash;\n"
                                       "#endif\n"
                                       "}\n");
    WriteShader(
        "M_TestLaterGreen",
        "// blend unlit\nvoid MaterialSurface(inout FSurface S) { S.Emissive = vec3(0.0, 1.0, 0.0); }\n");
    APostProcessVolume* Volume = AddBoxesOnAFloorUnderAVolume();
    UMaterialInstanceDynamic* Post = UMaterialInstanceDynamic::Create(
        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestCoverSwitches"), World);
    Volume->Settings.AddBlendable(Post);
    UMaterialInterface* Later = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestLaterGreen");
    World->AddMaterialToWarm(Later);
    AStaticMeshActor* Box = AddBox(FVector(0, 0, 150), FVector(100, 100, 100), FLinearColor::White);
    FSlateWindowElementList Cover;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Cover, 1, FPaintGeometry({0, 0}, {Width, Height}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(0.02f, 0.01f, 0.03f, 1.f));
    const FConsoleSetting Budget("r.WarmUpFirstDrawMs", "0");
    bWarmUp = true;
    int32 Frames = 0, ThroughTargets = 0, Measures = 0;
    do
    {
        DrawUnread(&Cover);
        ++Frames;
        ThroughTargets += Renderer->GetStats().bStraightToBackBuffer ? 0 : 1;
        Measures += Renderer->GetStats().bLightMeasured ? 1 : 0;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 40);
    EXPECT_FALSE(Renderer->GetStats().bDrawsHeldBack);
    EXPECT_GE(Frames, 4) << "the four sets of the two switches, one a frame";
    EXPECT_GE(ThroughTargets, 1) << "a frame drawn as one that is read, whose last passes draw elsewhere";
    EXPECT_EQ(Measures, 1) << "the view's exposure is fixed, so the light is measured once, for the warm-up";
    bWarmUp = false;

    struct FCase
    {
        float Fringe, Wash;
        bool bLater;
    };
    for (const FCase& Case :
         {FCase{0.f, 0.f, false}, FCase{0.5f, 0.f, false}, FCase{0.5f, 0.5f, false}, FCase{0.f, 0.5f, true}})
    {
        Post->SetScalarParameterValue("Fringe", Case.Fringe);
        Post->SetScalarParameterValue("Wash", Case.Wash);
        if (Case.bLater)
        {
            Box->GetStaticMeshComponent()->SetMaterial(0, Later);
        }
        const FCapturedFrame Shown = Draw(true);
        EXPECT_EQ(RenderGL::FrameBuilds().Programs, 0)
            << "Fringe " << Case.Fringe << ", Wash " << Case.Wash << (Case.bLater ? ", the box green" : "");
        EXPECT_FALSE(Renderer->GetStats().bLightMeasured);
        if (Case.bLater)
        {
            EXPECT_GT(Average(Shown, 0.47, 0.46, 0.53, 0.54).G, 150) << "the box, green";
        }
    }
}

// A face seen from behind is left out, unless its material is two-sided: declared so, or an instance
// overriding its material's choice.
TEST_F(FRenderContentTest, ATwoSidedMaterialDrawsAFaceSeenFromBehind)
{
    const std::string Red = "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(1.0, 0.0, 0.0); }\n";
    WriteShader("M_TestRed", "// blend unlit\n" + Red);
    WriteShader("M_TestRedCloth", "// blend unlit\n// two-sided\n" + Red);
    auto* Sheet = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 150));
    UStaticMeshComponent* Mesh = Sheet->GetStaticMeshComponent();
    Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"));
    Sheet->SetActorScale3D(FVector(4, 4, 1));
    struct FCase
    {
        const char* Material;
        int32 Override; // -1 none, else the instance's TwoSided
        bool bTwoSided;
    };
    const FCase Cases[] = {{"M_TestRed", -1, false},
                           {"M_TestRed", 1, true},
                           {"M_TestRedCloth", -1, true},
                           {"M_TestRedCloth", 0, false}};
    for (const FCase& Case : Cases)
    {
        UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(
            LoadObject<UMaterialInterface>(nullptr, std::string("/Game/Materials/") + Case.Material), World);
        ASSERT_NE(Instance, nullptr);
        Instance->BasePropertyOverrides.bOverride_TwoSided = Case.Override >= 0;
        Instance->BasePropertyOverrides.TwoSided = Case.Override == 1;
        Mesh->SetMaterial(0, Instance);
        // From above the plane faces the view; from below its back does.
        View.Location = FVector(0, 0, 450);
        View.Rotation = FRotator(-90, 0, 0);
        EXPECT_GT(Average(Draw(), 0.4, 0.4, 0.6, 0.6).R, 200) << Case.Material << Case.Override;
        View.Location = FVector(0, 0, -150);
        View.Rotation = FRotator(90, 0, 0);
        const FRGB Below = Average(Draw(), 0.4, 0.4, 0.6, 0.6);
        EXPECT_EQ(Below.R > 200, Case.bTwoSided) << Case.Material << Case.Override;
        EXPECT_EQ(Below.R < 60, !Case.bTwoSided) << Case.Material << Case.Override;
    }
}

// A widget brush showing a 2 x 2 picture of one colour.
FSlateBrush PictureOfOneColour(const FColor& Colour)
{
    UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
    Texture->Pixels = std::vector<FColor>(4, Colour);
    FSlateBrush Picture;
    Picture.SetResourceObject(Texture);
    return Picture;
}

// A picture drawn without its alpha shows whole though its texels are clear, and a black shade of it
// covers what lies under by the shade's alpha alone (the shadow a lifted piece of a picture casts);
// drawn with its alpha, the same shade covers nothing.
TEST_F(FRenderTest, APictureDrawnWithoutItsAlphaCoversByItsColoursAlphaAlone)
{
    const FSlateBrush Picture = PictureOfOneColour(FColor(200, 100, 50, 0));
    FSlateBrush White;
    FSlateWindowElementList Elements;
    FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry({0, 0}, {160, 90}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor::White);
    const struct
    {
        float X;
        FLinearColor Colour;
        ESlateDrawEffect Effects;
        double R, G, B;
    } Cases[] = {
        {0, FLinearColor::White, ESlateDrawEffect::IgnoreTextureAlpha, 200, 100, 50},
        {50, FLinearColor(0, 0, 0, 0.5f), ESlateDrawEffect::IgnoreTextureAlpha, 127.5, 127.5, 127.5},
        {100, FLinearColor(0, 0, 0, 0.5f), ESlateDrawEffect::None, 255, 255, 255},
    };
    for (const auto& Case : Cases)
    {
        FSlateDrawElement::MakeBox(Elements, 1, FPaintGeometry({Case.X, 0}, {50, 90}, 1), &Picture,
                                   Case.Effects, Case.Colour);
    }
    const FCapturedFrame Frame = Draw(true, &Elements);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Width) * Height);
    for (const auto& Case : Cases)
    {
        const FColor& P = Frame.Pixels[static_cast<size_t>(20) * Width + static_cast<size_t>(Case.X) + 25];
        EXPECT_NEAR(P.R, Case.R, 2.5) << "at x " << Case.X;
        EXPECT_NEAR(P.G, Case.G, 2.5) << "at x " << Case.X;
        EXPECT_NEAR(P.B, Case.B, 2.5) << "at x " << Case.X;
    }
}

// A picture, a plain colour and text each take a program of their own: each must still read what it
// needs, the picture its texels times its tint, the plain colour no texture at all.
TEST_F(FRenderTest, AWidgetPictureShowsItsTexelsTimesItsTintBesidePlainBoxesAndText)
{
    const FSlateBrush Picture = PictureOfOneColour(FColor(200, 100, 50));
    FSlateBrush White;
    FSlateWindowElementList Elements;
    // Left: the picture as it is. Middle: the picture through a half-grey tint. Right: plain blue, with
    // white text over its lower half.
    FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry({0, 0}, {50, 90}, 1), &Picture,
                               ESlateDrawEffect::None, FLinearColor::White);
    FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry({50, 0}, {50, 90}, 1), &Picture,
                               ESlateDrawEffect::None, FLinearColor(0.5f, 0.5f, 0.5f, 1.f));
    FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry({100, 0}, {60, 90}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 1.f, 1.f));
    FSlateDrawElement::MakeText(Elements, 1, FPaintGeometry({102, 50}, {56, 40}, 1), "WW",
                                FCoreStyle::GetDefaultFontStyle("Bold", 18), ESlateDrawEffect::None,
                                FLinearColor::White);
    const FCapturedFrame Frame = Draw(true, &Elements);
    ASSERT_EQ(Frame.Pixels.size(), static_cast<size_t>(Width) * Height);
    const auto Linear = [](uint8 C) { return static_cast<double>(FLinearColor::FromSRGBColor(FColor(C, 0, 0)).R); };
    const auto Encode = [](double C)
    { return 255.0 * (C < 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055); };
    struct FCase
    {
        int32 X;
        double R, G, B;
    };
    const FCase Cases[] = {
        {25, 200, 100, 50},
        {75, Encode(Linear(200) * 0.5), Encode(Linear(100) * 0.5), Encode(Linear(50) * 0.5)},
        {130, 0, 0, 255},
    };
    for (const FCase& Case : Cases)
    {
        const FColor& P = Frame.Pixels[static_cast<size_t>(20) * Width + Case.X];
        EXPECT_NEAR(P.R, Case.R, 2.5) << "at x " << Case.X;
        EXPECT_NEAR(P.G, Case.G, 2.5) << "at x " << Case.X;
        EXPECT_NEAR(P.B, Case.B, 2.5) << "at x " << Case.X;
    }
    if (FSlateFontMeasure::Measure("W", FCoreStyle::GetDefaultFontStyle("Bold", 18)).X > 0)
    {
        EXPECT_GT(Average(Frame, 0.65, 0.6, 0.95, 0.9).R, 20);
    }
}

TEST_F(FRenderTest, HalfCoverageBlendsAndTextLeavesInk)
{
    FSlateWindowElementList Elements;
    FSlateBrush White;
    FSlateDrawElement::MakeBox(Elements, 0, FPaintGeometry({0, 0}, {160, 90}, 1), &White,
                               ESlateDrawEffect::None, FLinearColor(1, 1, 1, 0.5f));
    FSlateDrawElement::MakeText(Elements, 1, FPaintGeometry({4, 50}, {150, 40}, 1), "WWWW",
                                FCoreStyle::GetDefaultFontStyle("Bold", 18), ESlateDrawEffect::None,
                                FLinearColor::Black);
    const FCapturedFrame Frame = Draw(true, &Elements);
    const FRGB Veil = Average(Frame, 0.6, 0.05, 1, 0.4);
    EXPECT_NEAR(Veil.R, 128, 20);
    if (FSlateFontMeasure::Measure("W", FCoreStyle::GetDefaultFontStyle("Bold", 18)).X > 0)
    {
        EXPECT_LT(Average(Frame, 0.02, 0.6, 0.5, 0.9).R, Veil.R - 20);
    }
}
} // namespace

// Captures and fonts need no GPU.
TEST(ScreenshotWriterTest, WritesAPngAndAnswersEachRequesterOnce)
{
    FTempFolder Folder;
    FScreenshotWriter Writer;
    FCapturedFrame Frame;
    Frame.Width = 2;
    Frame.Height = 1;
    Frame.Pixels = {FColor(255, 0, 0), FColor(0, 0, 255)};
    int32 Answers = 0;
    bool bSaved = false;
    FCaptureRequest Request;
    Request.Path = Folder.Path + "/Shots/one.png";
    Request.OnScreenshot = [&](bool bOk, const std::string&)
    {
        ++Answers;
        bSaved = bOk;
    };
    Writer.Answer(std::move(Request), Frame);
    bool bGrabbed = false;
    FCaptureRequest Grab;
    Grab.OnFrameGrab = [&](bool bOk, const FCapturedFrame& Got) { bGrabbed = bOk && Got.Width == 2; };
    Writer.Answer(std::move(Grab), Frame);
    Writer.Flush();
    EXPECT_EQ(Answers, 1);
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(bGrabbed);
    EXPECT_TRUE(FPaths::FileExists(Folder.Path + "/Shots/one.png"));
    EXPECT_FALSE(FScreenshotWriter::WritePng(Folder.Path + "/bad.png", FCapturedFrame()));
}

TEST(FontMeasureTest, TextGrowsWithLettersSpacingAndLines)
{
    const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Regular", 12);
    const FVector2D One = FSlateFontMeasure::Measure("Ab", Font);
    if (One.X <= 0)
    {
        GTEST_SKIP() << "the Roboto faces are not installed";
    }
    EXPECT_GT(FSlateFontMeasure::Measure("Abcd", Font).X, One.X);
    FSlateFontInfo Spaced = Font;
    Spaced.LetterSpacing = 500;
    EXPECT_GT(FSlateFontMeasure::Measure("Ab", Spaced).X, One.X);
    EXPECT_NEAR(FSlateFontMeasure::Measure("Ab\nAb", Font).Y, One.Y * 2, 0.5);
    EXPECT_EQ(FSlateFontMeasure::Measure("Ab", Font, 2.f).Y,
              FSlateFontMeasure::Measure("Ab", FSlateFontInfo("Roboto", 24)).Y);
    for (const char* Face : {"Medium", "Light", "Bold", "Italic"})
    {
        EXPECT_GT(FSlateFontMeasure::Measure("Ab", FCoreStyle::GetDefaultFontStyle(Face, 12)).X, 0) << Face;
    }
}

TEST(FontMeasureTest, AFaceTheFamilyLacksFallsBackToRegularWithOneWarning)
{
    FLogRecorder Log;
    const FSlateFontInfo Missing("Roboto", 12, "Ornamental");
    const FVector2D Size = FSlateFontMeasure::Measure("Ab", Missing);
    FSlateFontMeasure::Measure("Ab", Missing);
    EXPECT_EQ(Size, FSlateFontMeasure::Measure("Ab", FCoreStyle::GetDefaultFontStyle("Regular", 12)));
    EXPECT_EQ(Log.Count("could not be read"), 1);
}

TEST(CaptureRequestTest, WithoutARendererRequestsFailAtOnce)
{
    UEngine* Engine = NewObject<UEngine>();
    bool bAnswered = false, bOk = true;
    Engine->RequestFrameGrab(true,
                             [&](bool bGot, const FCapturedFrame&)
                             {
                                 bAnswered = true;
                                 bOk = bGot;
                             });
    bool bShot = true;
    Engine->RequestScreenshot("/tmp/never.png", false,
                              [&](bool bSaved, const std::string&) { bShot = bSaved; });
    EXPECT_TRUE(bAnswered);
    EXPECT_FALSE(bOk);
    EXPECT_FALSE(bShot);
    EXPECT_FALSE(Engine->IsCapturePending());
    Engine->SetCanCapture(true);
    Engine->RequestFrameGrab(false, [](bool, const FCapturedFrame&) {});
    EXPECT_TRUE(Engine->IsCapturePending());
    EXPECT_EQ(Engine->TakeCaptureRequests().size(), 1u);
    UObject::FreeObject(Engine);
}

// The eye adaptation from frame to frame: manual exposure is the bias alone; the automatic one takes
// the first frame as it is, then closes on each frame's brightness at the speed of the way it moves.
TEST(EyeAdaptationTest, TheExposureFollowsTheFramesBrightnessAtItsSpeedsWithTheBiasOnTop)
{
    FPostProcessSettings Settings;
    Settings.AutoExposureSpeedUp = 2.f;
    Settings.AutoExposureSpeedDown = 1.f;
    FEyeAdaptation Eyes;
    Settings.AutoExposureBias = 1.f;
    EXPECT_FLOAT_EQ(Eyes.Update(Settings, 5.f, 0.1f), 2.f) << "manual";
    Settings.AutoExposureMethod = AEM_Histogram;
    Settings.AutoExposureBias = 0.f;
    struct FStep
    {
        const char* Name;
        float Luminance, Seconds, AdaptedLog2;
    };
    // From 0.18 (log2 -2.474): two stops brighter at speed 2 for half a second closes half the gap;
    // two stops darker at speed 1 for a second closes half of that gap too; past the floor, 0.03.
    const float Grey = std::log2(0.18f);
    const FStep Steps[] = {
        {"first frame taken as it is", 0.18f, 0.5f, Grey},
        {"brighter, at the speed up", 0.72f, 0.5f, Grey + 1.f},
        {"darker, at the speed down", 0.18f / 2.f, 1.f, Grey + 1.f + (Grey - 1.f - (Grey + 1.f)) * 0.5f},
        {"no time, no change", 8.f, 0.f, Grey + 1.f + (Grey - 1.f - (Grey + 1.f)) * 0.5f},
    };
    for (const FStep& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        const float Exposure = Eyes.Update(Settings, Step.Luminance, Step.Seconds);
        EXPECT_NEAR(Eyes.GetAdaptedLog2(), Step.AdaptedLog2, 1e-4);
        EXPECT_NEAR(Exposure, 0.18f / std::exp2(Step.AdaptedLog2), 1e-4);
    }
    Settings.AutoExposureBias = -1.f;
    Eyes.Reset();
    EXPECT_NEAR(Eyes.Update(Settings, 0.f, 0.1f), 0.18f / 0.03f * 0.5f, 1e-3)
        << "a black frame, held at the floor";
}

// The view's picture drawn without and then with the depth-only pass before the opaque one, which the
// view's post-process settings turn on; r.EarlyZPass 0 still turns it off.
class FEarlyDepthTest : public FRenderContentTest
{
protected:
    std::pair<FCapturedFrame, FCapturedFrame> DrawWithoutAndWithEarlyDepth()
    {
        auto* Volume = World->SpawnActor<APostProcessVolume>(FVector::ZeroVector);
        Volume->bUnbound = true;
        Volume->Settings.bOverride_EarlyZPass = true;
        IConsoleVariable* EarlyZ = IConsoleManager::Get().FindConsoleVariable("r.EarlyZPass");
        EarlyZ->Set("0", ECVF_SetByConsole);
        Volume->Settings.bEarlyZPass = true;
        const FCapturedFrame Without = Draw();
        EXPECT_EQ(Renderer->GetStats().EarlyDepthDraws, 0);
        EarlyZ->Set("-1", ECVF_SetByConsole);
        const FCapturedFrame With = Draw();
        EXPECT_GT(Renderer->GetStats().EarlyDepthDraws, 0);
        return {Without, With};
    }
    static int32 PixelsThatDiffer(const FCapturedFrame& A, const FCapturedFrame& B)
    {
        EXPECT_EQ(A.Pixels.size(), B.Pixels.size());
        int32 Count = 0;
        for (size_t I = 0; I < std::min(A.Pixels.size(), B.Pixels.size()); ++I)
        {
            Count += A.Pixels[I] != B.Pixels[I] ? 1 : 0;
        }
        return Count;
    }
};

// Two boxes whose front faces lie in one plane square to the view (so their depths tie to the bit where
// they overlap), a nearer box over part of both, and one that a vertex function lifts by a parameter:
// the same pixels with the early pass, the tie kept by the box drawn first.
TEST_F(FEarlyDepthTest, TiedAndOverlappingSurfacesShowTheSamePixelsWithTheEarlyDepthPass)
{
    WriteShader("M_TestLift",
                "// blend unlit\n"
                "// param scalar Lift 0\n"
                "void MaterialVertex(inout FVertex V) { V.Position.z += Lift; }\n"
                "void MaterialSurface(inout FSurface S) { S.Emissive = vec3(0.0, 1.0, 0.0); }\n");
    AddSun();
    World->SpawnActor<ASkyLight>();
    View.Location = FVector(-600, 0, 150);
    AddBox(FVector(0, -60, 150), FVector(100, 200, 200), FLinearColor(0.8f, 0.1f, 0.1f));
    AddBox(FVector(0, 60, 150), FVector(100, 200, 200), FLinearColor(0.1f, 0.1f, 0.8f));
    AddBox(FVector(-200, 120, 100), FVector(60, 60, 60), FLinearColor(0.9f, 0.9f, 0.2f));
    AStaticMeshActor* Lifted = AddBox(FVector(-100, -200, -50), FVector(60, 60, 60), FLinearColor::White);
    Lifted->GetStaticMeshComponent()
        ->CreateDynamicMaterialInstance(0,
                                        LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestLift"))
        ->SetScalarParameterValue("Lift", 150.f);
    const auto [Without, With] = DrawWithoutAndWithEarlyDepth();
    // The overlap is all one box's colour, as the less-than test leaves the first drawn of a tie.
    const FRGB Tie = Average(Without, 0.48, 0.45, 0.52, 0.55);
    EXPECT_GT(std::abs(Tie.R - Tie.B), 60) << Tie.R << " " << Tie.B;
    EXPECT_GT(Average(Without, 0.28, 0.56, 0.32, 0.62).G, 200);
    EXPECT_EQ(PixelsThatDiffer(Without, With), 0);
}

// A surface that leaves holes (discard) in front of another: the early pass keeps its holes open, so
// what lies behind shows through them as without the pass.
TEST_F(FEarlyDepthTest, AMaskedSurfacesHolesStayOpenWithTheEarlyDepthPass)
{
    WriteShader("M_TestStripes", "// blend unlit\n"
                                 "void MaterialSurface(inout FSurface S)\n"
                                 "{\n"
                                 "    if (fract(WorldPosition.y / 40.0) < 0.5) discard;\n"
                                 "    S.Emissive = vec3(1.0, 0.0, 0.0);\n"
                                 "}\n");
    AStaticMeshActor* Grille = AddBox(FVector(-200, 0, 150), FVector(20, 300, 200), FLinearColor::White);
    Grille->GetStaticMeshComponent()->SetMaterial(
        0, LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_TestStripes"));
    AddBox(FVector(100, 0, 150), FVector(100, 400, 300), FLinearColor(0.1f, 0.1f, 0.8f));
    AddSun();
    const auto [Without, With] = DrawWithoutAndWithEarlyDepth();
    int32 Red = 0, Blue = 0;
    for (const FColor& C : With.Pixels)
    {
        Red += C.R > C.B + 100 ? 1 : 0;
        Blue += C.B > C.R + 40 ? 1 : 0;
    }
    EXPECT_GT(Red, 300);
    EXPECT_GT(Blue, 300);
    EXPECT_EQ(PixelsThatDiffer(Without, With), 0);
}
