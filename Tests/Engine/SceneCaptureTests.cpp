// Scene captures and world text, drawn offscreen on a small world made in memory: a capture sees what
// the camera would, upright and not mirrored; hidden components stay out of it and capture-only ones
// show only there; an off-axis projection frames its window; clamped textures draw their edge out;
// world text is measured and drawn where it was measured.
#include "TestSupport.h"

#include "Core/ConsoleVariables.h"

#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SceneCapture.h"
#include "Framework/TextRenderComponent.h"
#include "Framework/World.h"
#include "Render/Renderer.h"
#include "Render/ShadowMap.h"
#include "Render/Window.h"
#include "Slate/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int32 Width = 160;
constexpr int32 Height = 90;

struct FColorAverage
{
    double R = 0, G = 0, B = 0;
};

// The average of a rectangle of a captured target, given as fractions of its size.
FColorAverage AverageOf(const std::vector<FLinearColor>& Pixels, int32 W, int32 H, double X0, double Y0,
                        double X1, double Y1)
{
    FColorAverage Sum;
    int32 Count = 0;
    for (int32 Y = static_cast<int32>(Y0 * H); Y < static_cast<int32>(Y1 * H); ++Y)
    {
        for (int32 X = static_cast<int32>(X0 * W); X < static_cast<int32>(X1 * W); ++X)
        {
            const FLinearColor& C = Pixels[static_cast<size_t>(Y) * W + X];
            Sum.R += C.R;
            Sum.G += C.G;
            Sum.B += C.B;
            ++Count;
        }
    }
    if (Count > 0)
    {
        Sum.R /= Count;
        Sum.G /= Count;
        Sum.B /= Count;
    }
    return Sum;
}

class FSceneCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenDrawingWindow(Window, "SceneCaptureTests", Width, Height))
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
        View.FOV = 90;
        auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 1000), FRotator(-50, 30, 0));
        Sun->GetComponent()->SetIntensity(5.f);
        World->SpawnActor<ASkyLight>();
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
    // A capture at the camera's place, looking the camera's way, into a target the frame's size.
    USceneCaptureComponent2D* AddCapture(bool bEveryFrame = true)
    {
        AActor* Holder = World->SpawnActor<AActor>(View.Location);
        auto* Capture = NewObject<USceneCaptureComponent2D>(Holder);
        Holder->AddInstanceComponent(Capture);
        Capture->bCaptureEveryFrame = bEveryFrame;
        Capture->bCaptureOnMovement = bEveryFrame;
        Capture->TextureTarget = NewObject<UTextureRenderTarget2D>(Holder);
        Capture->TextureTarget->InitAutoFormat(Width, Height);
        Capture->FOVAngle = View.FOV;
        Holder->SetRootComponent(Capture);
        Capture->RegisterComponent();
        Capture->SetWorldLocationAndRotation(View.Location, View.Rotation);
        return Capture;
    }
    FCapturedFrame Draw(bool bWarmUp = false)
    {
        FRenderFrameInput Input;
        Input.bWarmUp = bWarmUp;
        Input.World = World;
        Input.View = View;
        Input.Width = Width;
        Input.Height = Height;
        std::deque<FCaptureRequest> Requests(1);
        std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
        Renderer->RenderFrame(Input, Requests, Captured);
        return Captured.empty() ? FCapturedFrame() : Captured[0].second;
    }
    std::vector<FLinearColor> Read(const UTextureRenderTarget2D& Target)
    {
        std::vector<FLinearColor> Pixels;
        EXPECT_TRUE(Renderer->ReadRenderTarget(Target, Pixels));
        return Pixels;
    }

    FWindow Window;
    std::unique_ptr<FRenderer> Renderer;
    UWorld* World = nullptr;
    UStaticMesh* Cube = nullptr;
    UMaterialInterface* ShapeMaterial = nullptr;
    FMinimalViewInfo View;
};

TEST_F(FSceneCaptureTest, ACaptureSeesWhatTheCameraWouldUprightAndUnmirrored)
{
    // Red high on the left, blue low on the right: a flipped or mirrored picture swaps them.
    AddBox(FVector(0, -300, 330), FVector(150, 150, 150), FLinearColor(0.8f, 0.05f, 0.05f));
    AddBox(FVector(0, 300, -30), FVector(150, 150, 150), FLinearColor(0.05f, 0.05f, 0.8f));
    USceneCaptureComponent2D* Capture = AddCapture();
    const FCapturedFrame Frame = Draw();
    ASSERT_EQ(Capture->GetCaptureCount(), 1);
    const std::vector<FLinearColor> Picture = Read(*Capture->TextureTarget);
    ASSERT_EQ(Picture.size(), static_cast<size_t>(Width * Height));

    const FRGB FrameRed = Average(Frame, 0.2, 0.15, 0.32, 0.3);
    const FRGB FrameBlue = Average(Frame, 0.68, 0.7, 0.8, 0.85);
    EXPECT_GT(FrameRed.R, FrameRed.B * 2);
    EXPECT_GT(FrameBlue.B, FrameBlue.R * 2);
    const FColorAverage Red = AverageOf(Picture, Width, Height, 0.2, 0.15, 0.32, 0.3);
    const FColorAverage Blue = AverageOf(Picture, Width, Height, 0.68, 0.7, 0.8, 0.85);
    EXPECT_GT(Red.R, Red.B * 2);
    EXPECT_GT(Red.R, 0.05);
    EXPECT_GT(Blue.B, Blue.R * 2);
    EXPECT_GT(Blue.B, 0.05);
}

// A capture drawn every frame keeps the depth of its still shadow casters from frame to frame, apart
// from the view's own: once both have stood a frame, neither draws a caster into its map, and the
// capture's picture stays the one it drew.
TEST_F(FSceneCaptureTest, ACaptureKeepsItsStillShadowCastersApartFromTheView)
{
    AddBox(FVector(0, 0, -10), FVector(3000, 3000, 20), FLinearColor(0.8f, 0.8f, 0.8f));
    AddBox(FVector(0, 0, 300), FVector(200, 200, 200), FLinearColor(0.8f, 0.1f, 0.1f));
    View.Location = FVector(-700, 400, 700);
    View.Rotation = FRotator(-40, -30, 0);
    USceneCaptureComponent2D* Capture = AddCapture();
    View.Location = FVector(-800, 0, 800);
    View.Rotation = FRotator(-45, 0, 0);
    Draw();
    Draw();
    const std::vector<FLinearColor> Drawn = Read(*Capture->TextureTarget);
    const FCapturedFrame ViewDrawn = Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowDraws, 0) << "the view and the capture each keep their casters";
    EXPECT_EQ(Read(*Capture->TextureTarget), Drawn);
    const FCapturedFrame ViewKept = Draw();
    EXPECT_EQ(ViewKept.Pixels, ViewDrawn.Pixels);
    EXPECT_EQ(Capture->GetCaptureCount(), 4);

    // A capture that is gone takes its kept depth along: its framebuffer's name comes round again.
    EXPECT_EQ(Renderer->GetStats().ShadowKeptViews, 2);
    Capture->DestroyComponent();
    Draw();
    Draw();
    EXPECT_EQ(Renderer->GetStats().ShadowKeptViews, 1);
}

// With a capture drawn before the view every frame and a caster moving under both, each puts back only
// the texels its moving caster covered, not the whole kept depth, and neither finds the other's
// casters in its map: back where it stood two frames before, the box gives both the pictures they had.
TEST_F(FSceneCaptureTest, ACaptureAndTheViewEachPutBackOnlyWhereTheirMovingCasterWas)
{
    AddBox(FVector(0, 0, -10), FVector(3000, 3000, 20), FLinearColor(0.8f, 0.8f, 0.8f));
    AddBox(FVector(300, -300, 200), FVector(150, 150, 400), FLinearColor(0.1f, 0.8f, 0.1f));
    AStaticMeshActor* Moving = AddBox(FVector(0, 0, 300), FVector(200, 200, 200), FLinearColor(0.8f, 0.1f, 0.1f));
    View.Location = FVector(-700, 400, 700);
    View.Rotation = FRotator(-40, -30, 0);
    USceneCaptureComponent2D* Capture = AddCapture();
    View.Location = FVector(-800, 0, 800);
    View.Rotation = FRotator(-45, 0, 0);
    const FVector Places[2] = {FVector(0, 0, 300), FVector(0, 120, 300)};
    std::vector<FLinearColor> Captured[2];
    FCapturedFrame Viewed[2];
    const int64 WholeMap = static_cast<int64>(FShadowMap::ResolutionSetting()) * FShadowMap::ResolutionSetting();
    for (int32 Frame = 0; Frame < 6; ++Frame)
    {
        Moving->SetActorLocation(Places[Frame % 2]);
        const FCapturedFrame Now = Draw();
        const std::vector<FLinearColor> CapturedNow = Read(*Capture->TextureTarget);
        if (Frame < 2)
        {
            Viewed[Frame] = Now;
            Captured[Frame] = CapturedNow;
            continue;
        }
        EXPECT_EQ(Now.Pixels, Viewed[Frame % 2].Pixels) << Frame;
        EXPECT_EQ(CapturedNow, Captured[Frame % 2]) << Frame;
        EXPECT_GT(Renderer->GetStats().ShadowTexelsCopied, 0) << Frame;
        EXPECT_LT(Renderer->GetStats().ShadowTexelsCopied, WholeMap / 2) << Frame;
    }
    EXPECT_NE(Viewed[0].Pixels, Viewed[1].Pixels) << "the box's shadow moved in the view";
    EXPECT_NE(Captured[0], Captured[1]) << "and in the capture";
}

TEST_F(FSceneCaptureTest, HiddenComponentsStayOutAndCaptureOnlyPrimitivesShowOnlyThere)
{
    AStaticMeshActor* Hidden =
        AddBox(FVector(0, -300, 150), FVector(200, 200, 200), FLinearColor(0.8f, 0.05f, 0.05f));
    AStaticMeshActor* OnlyInCapture =
        AddBox(FVector(0, 0, 150), FVector(200, 200, 200), FLinearColor(0.05f, 0.8f, 0.05f));
    OnlyInCapture->GetStaticMeshComponent()->bVisibleInSceneCaptureOnly = true;
    USceneCaptureComponent2D* Capture = AddCapture();
    Capture->HideComponent(Hidden->GetStaticMeshComponent());

    const FCapturedFrame Frame = Draw();
    const std::vector<FLinearColor> Picture = Read(*Capture->TextureTarget);
    const FRGB FrameLeft = Average(Frame, 0.2, 0.4, 0.3, 0.6);
    const FRGB FrameCentre = Average(Frame, 0.45, 0.4, 0.55, 0.6);
    EXPECT_GT(FrameLeft.R, FrameLeft.G * 3) << "the hidden box is still in the camera's view";
    EXPECT_LT(FrameCentre.G, FrameCentre.B + 10) << "the capture-only box shows in the camera's view";
    const FColorAverage Left = AverageOf(Picture, Width, Height, 0.2, 0.4, 0.3, 0.6);
    const FColorAverage Centre = AverageOf(Picture, Width, Height, 0.45, 0.4, 0.55, 0.6);
    EXPECT_LT(Left.R, Left.B + 0.02) << "the hidden box shows in the capture";
    EXPECT_GT(Centre.G, Centre.R * 3) << "the capture-only box is missing from the capture";

    // Only the listed component, once the capture shows only its list.
    Capture->PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::UseShowOnlyList;
    Capture->ShowOnlyComponent(Hidden->GetStaticMeshComponent());
    Draw();
    const std::vector<FLinearColor> Listed = Read(*Capture->TextureTarget);
    EXPECT_LT(AverageOf(Listed, Width, Height, 0.45, 0.4, 0.55, 0.6).G, 0.02);
}

// The projection a mirror gives its capture: the window from (Left, Bottom) to (Right, Top) at the
// distance Depth in front of the capture, framed whole.
FMatrix OffAxis(double Left, double Right, double Bottom, double Top, double Depth)
{
    const double N = 10.0, K = N / Depth;
    const double L = Left * K, R = Right * K, B = Bottom * K, T = Top * K;
    FMatrix M;
    M.M[0][0] = 2 * N / (R - L);
    M.M[1][1] = 2 * N / (T - B);
    M.M[2][0] = -(R + L) / (R - L);
    M.M[2][1] = -(T + B) / (T - B);
    M.M[2][3] = 1;
    M.M[3][2] = N;
    return M;
}

TEST_F(FSceneCaptureTest, AnOffAxisProjectionFramesItsWindowAndNothingElse)
{
    // Straight ahead red; up and to the right of it, blue, which the window frames.
    AddBox(FVector(0, 0, 150), FVector(100, 100, 100), FLinearColor(0.8f, 0.05f, 0.05f));
    AddBox(FVector(0, 400, 350), FVector(100, 100, 100), FLinearColor(0.05f, 0.05f, 0.8f));
    USceneCaptureComponent2D* Capture = AddCapture();
    Capture->bUseCustomProjectionMatrix = true;
    Capture->CustomProjectionMatrix = OffAxis(330, 470, 160, 240, 550);
    Draw();
    const FColorAverage Framed = AverageOf(Read(*Capture->TextureTarget), Width, Height, 0.3, 0.3, 0.7, 0.7);
    EXPECT_GT(Framed.B, Framed.R * 3);
    EXPECT_GT(Framed.B, 0.05);

    Capture->CustomProjectionMatrix = OffAxis(-70, 70, -40, 40, 550);
    Draw();
    const FColorAverage Ahead = AverageOf(Read(*Capture->TextureTarget), Width, Height, 0.3, 0.3, 0.7, 0.7);
    EXPECT_GT(Ahead.R, Ahead.B * 3);
}

TEST_F(FSceneCaptureTest, OnRequestItDrawsOnceAndAFreshTargetIsItsClearColour)
{
    USceneCaptureComponent2D* Capture = AddCapture(false);
    Capture->TextureTarget->ClearColor = FLinearColor(0, 0.5f, 0, 1);
    Capture->TextureTarget->UpdateResource();
    Draw();
    EXPECT_EQ(Capture->GetCaptureCount(), 0);
    const std::vector<FLinearColor> Fresh = Read(*Capture->TextureTarget);
    EXPECT_NEAR(AverageOf(Fresh, Width, Height, 0, 0, 1, 1).G, 0.5, 0.01);
    Capture->CaptureScene();
    Draw();
    Draw();
    EXPECT_EQ(Capture->GetCaptureCount(), 1);
    EXPECT_FALSE(Capture->IsCaptureRequested());
}

// Under the warm-up a capture's first draws are its own, apart from the view's, since it draws into a
// target the driver builds its code for again: each is paced as the view's are, a part neither sees
// included (to no pixel), and once the warm-up has run its course the capture shows all it sees.
TEST_F(FSceneCaptureTest, UnderTheWarmUpACaptureMakesItsOwnFirstDraws)
{
    AddBox(FVector(0, -300, 150), FVector(150, 150, 150), FLinearColor(0.8f, 0.05f, 0.05f));
    AddBox(FVector(0, 300, 150), FVector(150, 150, 150), FLinearColor(0.05f, 0.05f, 0.8f));
    AddBox(FVector(-3000, 0, 150), FVector(150, 150, 150), FLinearColor(0.05f, 0.8f, 0.05f));
    USceneCaptureComponent2D* Capture = AddCapture();
    IConsoleVariable* Budget = IConsoleManager::Get().FindConsoleVariable("r.WarmUpFirstDrawMs");
    ASSERT_NE(Budget, nullptr);
    const float OldBudget = Budget->GetFloat();
    Budget->Set("0", ECVF_SetByConsole);
    // One first draw a frame: the two boxes and the one behind the camera, in the capture and the view.
    int32 Frames = 0;
    do
    {
        Draw(true);
        ++Frames;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 20);
    EXPECT_EQ(Frames, 6);
    Draw(true);
    const std::vector<FLinearColor> Picture = Read(*Capture->TextureTarget);
    const FColorAverage Red = AverageOf(Picture, Width, Height, 0.2, 0.4, 0.3, 0.6);
    const FColorAverage Blue = AverageOf(Picture, Width, Height, 0.7, 0.4, 0.8, 0.6);
    EXPECT_GT(Red.R, Red.B * 2);
    EXPECT_GT(Blue.B, Blue.R * 2);
    Budget->Set(std::to_string(OldBudget).c_str(), ECVF_SetByConsole);
}

// A capture drawn once on request (a mirror's, on a slow rate) that leaves first draws to a later frame
// under the warm-up is drawn again each frame until it has made them all: when the cover opens its
// picture holds all it sees, and no frame after builds code for it.
TEST_F(FSceneCaptureTest, UnderTheWarmUpACaptureDrawnOnceIsDrawnAgainUntilItHasMadeItsFirstDraws)
{
    AddBox(FVector(0, -300, 150), FVector(150, 150, 150), FLinearColor(0.8f, 0.05f, 0.05f));
    AddBox(FVector(0, 300, 150), FVector(150, 150, 150), FLinearColor(0.05f, 0.05f, 0.8f));
    USceneCaptureComponent2D* Capture = AddCapture(false);
    IConsoleVariable* Budget = IConsoleManager::Get().FindConsoleVariable("r.WarmUpFirstDrawMs");
    ASSERT_NE(Budget, nullptr);
    const float OldBudget = Budget->GetFloat();
    Budget->Set("0", ECVF_SetByConsole);
    Capture->CaptureScene();
    int32 Frames = 0;
    do
    {
        Draw(true);
        ++Frames;
    } while (Renderer->GetStats().bDrawsHeldBack && Frames < 20);
    EXPECT_EQ(Frames, 4) << "one first draw a frame: the two boxes in the capture and in the view";
    const int32 Drawn = Capture->GetCaptureCount();
    EXPECT_EQ(Drawn, 2);
    Draw();
    EXPECT_EQ(Capture->GetCaptureCount(), Drawn) << "once whole, it waits for its next request";
    const std::vector<FLinearColor> Picture = Read(*Capture->TextureTarget);
    const FColorAverage Red = AverageOf(Picture, Width, Height, 0.2, 0.4, 0.3, 0.6);
    const FColorAverage Blue = AverageOf(Picture, Width, Height, 0.7, 0.4, 0.8, 0.6);
    EXPECT_GT(Red.R, Red.B * 2);
    EXPECT_GT(Blue.B, Blue.R * 2);
    Budget->Set(std::to_string(OldBudget).c_str(), ECVF_SetByConsole);
}

// A quad filling the view whose texture coordinates run from -1 to 2 across it.
UStaticMesh* WideUVQuad()
{
    auto* Mesh = NewObject<UStaticMesh>();
    Mesh->SetGeometry(
        {FVector(0, -700, 550), FVector(0, 700, 550), FVector(0, -700, -250), FVector(0, 700, -250)},
        std::vector<FVector>(4, FVector(-1, 0, 0)),
        {FVector2D(-1, 0), FVector2D(2, 0), FVector2D(-1, 1), FVector2D(2, 1)}, {0, 1, 2, 1, 3, 2});
    return Mesh;
}

TEST_F(FSceneCaptureTest, AClampedTextureDrawsItsEdgeOutWhereAWrappedOneRepeats)
{
    UMaterialInterface* Emissive =
        LoadObject<UMaterialInterface>(nullptr, "/Engine/EngineMaterials/EmissiveTexturedMaterial");
    ASSERT_NE(Emissive, nullptr);
    UTexture2D* Picture = UTexture2D::CreateTransient(2, 1);
    Picture->Pixels = {FColor(255, 0, 0), FColor(0, 0, 255)};
    Picture->Filter = TF_Nearest;
    auto* Quad = World->SpawnActor<AStaticMeshActor>(FVector(0, 0, 0));
    Quad->GetStaticMeshComponent()->SetStaticMesh(WideUVQuad());
    Quad->GetStaticMeshComponent()
        ->CreateDynamicMaterialInstance(0, Emissive)
        ->SetTextureParameterValue("Texture", Picture);
    struct FCase
    {
        TextureAddress Address;
        bool bRedLeft;
    };
    for (const FCase& Case : {FCase{TA_Wrap, false}, FCase{TA_Clamp, true}})
    {
        Picture->AddressX = Case.Address;
        Picture->UpdateResource();
        // Screen x 0.28 reads u = -0.07: the last texel repeated, or the first drawn out.
        const FRGB Left = Average(Draw(), 0.26, 0.4, 0.3, 0.6);
        EXPECT_EQ(Left.R > Left.B, Case.bRedLeft) << "address " << static_cast<int32>(Case.Address);
    }
}

TEST(TextRenderTest, TheBoxFollowsTheWorldSizeTheLettersAndTheAlignment)
{
    if (FSlateFontMeasure::Measure("EXIT", FSlateFontInfo()).X <= 0)
    {
        GTEST_SKIP() << "the Roboto faces are not installed";
    }
    auto* Text = NewObject<UTextRenderComponent>();
    EXPECT_EQ(Text->GetTextLocalSize(), FVector::ZeroVector);
    Text->SetText("EXIT");
    Text->SetWorldSize(42.f);
    const FVector One = Text->GetTextLocalSize();
    EXPECT_NEAR(One.Z, 42.0, 0.01);
    EXPECT_GT(One.Y, 42.0);
    EXPECT_LT(One.Y, 4 * 42.0);
    Text->SetText("EXIT EXIT");
    EXPECT_GT(Text->GetTextLocalSize().Y, 2 * One.Y);
    Text->SetText("EXIT\nEXIT");
    EXPECT_NEAR(Text->GetTextLocalSize().Z, 84.0, 0.01);
    EXPECT_NEAR(Text->GetTextLocalSize().Y, One.Y, 0.01);

    // The letters run toward -Y from the left edge.
    Text->SetText("EXIT");
    struct FCase
    {
        EHorizTextAlignment H;
        EVerticalTextAlignment V;
        double Left, Top;
    };
    for (const FCase& Case : {FCase{EHTA_Left, EVRTA_TextBottom, 0, One.Z},
                              FCase{EHTA_Center, EVRTA_TextCenter, One.Y / 2, One.Z / 2},
                              FCase{EHTA_Right, EVRTA_TextTop, One.Y, 0}})
    {
        Text->SetHorizontalAlignment(Case.H);
        Text->SetVerticalAlignment(Case.V);
        const FBox Box = Text->GetLocalBounds();
        EXPECT_NEAR(Box.Max.Y, Case.Left, 0.01);
        EXPECT_NEAR(Box.Min.Y, Case.Left - One.Y, 0.01);
        EXPECT_NEAR(Box.Max.Z, Case.Top, 0.01);
        EXPECT_NEAR(Box.Min.Z, Case.Top - One.Z, 0.01);
    }
    UObject::FreeObject(Text);
}

TEST_F(FSceneCaptureTest, WorldTextIsDrawnInsideItsMeasuredBoxInItsColour)
{
    if (FSlateFontMeasure::Measure("EXIT", FSlateFontInfo()).X <= 0)
    {
        GTEST_SKIP() << "the Roboto faces are not installed";
    }
    AActor* Holder = World->SpawnActor<AActor>(FVector(0, 0, 150));
    auto* Text = NewObject<UTextRenderComponent>(Holder);
    Holder->AddInstanceComponent(Text);
    Holder->SetRootComponent(Text);
    Text->RegisterComponent();
    // Facing the camera, which looks along +X at it.
    Text->SetWorldLocationAndRotation(FVector(0, 0, 150), FRotator(0, 180, 0));
    Text->SetText("EXIT");
    Text->SetWorldSize(200.f);
    Text->SetHorizontalAlignment(EHTA_Center);
    Text->SetVerticalAlignment(EVRTA_TextCenter);
    Text->SetTextRenderColor(FColor(90, 255, 120));
    const double HalfWidth = Text->GetTextLocalSize().Y / 2;
    const FCapturedFrame Frame = Draw();
    // The view is 1200 cm wide at the text: its box spans the middle by HalfWidth each way.
    const double Edge = HalfWidth / 1200.0;
    const FRGB Inside = Average(Frame, 0.5 - Edge, 0.4, 0.5 + Edge, 0.6);
    const FRGB Outside = Average(Frame, 0.5 + Edge + 0.05, 0.4, 0.5 + Edge + 0.15, 0.6);
    EXPECT_GT(Inside.G, Outside.G + 25);
    EXPECT_GT(Inside.G, Inside.R);

    // Mirrored by a negative scale, the same letters cover the same box.
    Text->SetRelativeScale3D(FVector(1, -1, 1));
    const FRGB Mirrored = Average(Draw(), 0.5 - Edge, 0.4, 0.5 + Edge, 0.6);
    EXPECT_NEAR(Mirrored.G, Inside.G, 6);
}
} // namespace
