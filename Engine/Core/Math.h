// Math types in the engine's conventions: Z up, X forward, left-handed, centimetres, degrees.
#pragma once

#include "Core/CoreTypes.h"

#include <algorithm>
#include <cmath>
#include <string>

inline constexpr double UE_PI = 3.14159265358979323846;
inline constexpr double UE_SMALL_NUMBER = 1e-8;
inline constexpr double UE_KINDA_SMALL_NUMBER = 1e-4;

struct FVector
{
    double X = 0, Y = 0, Z = 0;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    constexpr explicit FVector(double V) : X(V), Y(V), Z(V) {}

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;
    static const FVector ForwardVector;
    static const FVector RightVector;

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FVector operator*(double S) const { return {X * S, Y * S, Z * S}; }
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector operator/(double S) const { return {X / S, Y / S, Z / S}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    FVector& operator+=(const FVector& V) { return *this = *this + V; }
    FVector& operator-=(const FVector& V) { return *this = *this - V; }
    FVector& operator*=(double S) { return *this = *this * S; }
    constexpr bool operator==(const FVector& V) const = default;

    double Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
    double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size2D() const { return std::sqrt(X * X + Y * Y); }
    bool IsNearlyZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const;
    bool Equals(const FVector& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
    FVector GetSafeNormal(double Tolerance = UE_SMALL_NUMBER) const;
    FVector GetSafeNormal2D(double Tolerance = UE_SMALL_NUMBER) const;
    struct FRotator Rotation() const;

    static double DotProduct(const FVector& A, const FVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
    static FVector CrossProduct(const FVector& A, const FVector& B);
    static double Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
    static double Dist2D(const FVector& A, const FVector& B) { return (A - B).Size2D(); }

    std::string ToString() const;
};
inline FVector operator*(double S, const FVector& V)
{
    return V * S;
}

struct FVector2D
{
    double X = 0, Y = 0;

    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}

    static const FVector2D ZeroVector;
    static const FVector2D UnitVector;

    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(double S) const { return {X * S, Y * S}; }
    constexpr FVector2D operator*(const FVector2D& V) const { return {X * V.X, Y * V.Y}; }
    constexpr FVector2D operator/(double S) const { return {X / S, Y / S}; }
    constexpr bool operator==(const FVector2D& V) const = default;
    double Size() const { return std::sqrt(X * X + Y * Y); }
};

struct FQuat;

// Pitch turns about Y (nose up is positive), yaw about Z, roll about X; all in degrees.
struct FRotator
{
    double Pitch = 0, Yaw = 0, Roll = 0;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll)
    {
    }

    static const FRotator ZeroRotator;

    constexpr FRotator operator+(const FRotator& R) const
    {
        return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll};
    }
    constexpr FRotator operator-(const FRotator& R) const
    {
        return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll};
    }
    constexpr FRotator operator*(double S) const { return {Pitch * S, Yaw * S, Roll * S}; }
    constexpr bool operator==(const FRotator& R) const = default;
    bool Equals(const FRotator& R, double Tolerance = UE_KINDA_SMALL_NUMBER) const;

    FQuat Quaternion() const;
    FVector Vector() const; // the unit forward direction
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    FRotator GetNormalized() const; // each angle in (-180, 180]
    static double NormalizeAxis(double Angle);
    std::string ToString() const;
};

struct FQuat
{
    double X = 0, Y = 0, Z = 0, W = 1;

    constexpr FQuat() = default;
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    FQuat(const FVector& Axis, double AngleRadians);

    static const FQuat Identity;

    FQuat operator*(const FQuat& Q) const; // applies Q first, then this
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    FQuat Inverse() const { return {-X, -Y, -Z, W}; }
    FQuat GetNormalized() const;
    FRotator Rotator() const;
    bool Equals(const FQuat& Q, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);
    // The rotation whose X axis is X and whose Y axis is Y made orthogonal to it (Z = X × Y).
    static FQuat MakeFromXY(const FVector& X, const FVector& Y);
    // The shortest rotation that turns the unit direction A onto the unit direction B.
    static FQuat FindBetweenNormals(const FVector& A, const FVector& B);
};

// Scale, then rotate, then translate.
struct FTransform
{
    FQuat Rotation;
    FVector Translation;
    FVector Scale3D = FVector::OneVector;

    FTransform() = default;
    explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    FTransform(const FRotator& InRotation, const FVector& InTranslation,
               const FVector& InScale = FVector::OneVector)
        : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale)
    {
    }
    FTransform(const FQuat& InRotation, const FVector& InTranslation,
               const FVector& InScale = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale)
    {
    }

    static const FTransform Identity;

    FVector GetLocation() const { return Translation; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    FQuat GetRotation() const { return Rotation; }
    FVector GetScale3D() const { return Scale3D; }
    void SetLocation(const FVector& V) { Translation = V; }
    void SetRotation(const FQuat& Q) { Rotation = Q; }
    void SetScale3D(const FVector& V) { Scale3D = V; }

    FVector TransformPosition(const FVector& V) const;
    FVector InverseTransformPosition(const FVector& V) const;
    FVector TransformVector(const FVector& V) const;
    // This transform applied after Parent: the child's world transform is Child * Parent.
    FTransform operator*(const FTransform& Parent) const;
    bool Equals(const FTransform& T, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
};

// A 4 x 4 matrix, M[Row][Column]. A point multiplies it from the left as a row (x, y, z, 1), so the
// last row holds a translation and the last column what becomes w.
struct FMatrix
{
    double M[4][4] = {};
};

// Four numbers, as a post-process grading setting is given: a colour's three channels and a scale
// over all of them.
struct FVector4
{
    double X = 0, Y = 0, Z = 0, W = 0;

    constexpr FVector4() = default;
    constexpr FVector4(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    constexpr bool operator==(const FVector4& V) const = default;
};

struct FColor;

struct FLinearColor
{
    float R = 0, G = 0, B = 0, A = 1;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.f) : R(InR), G(InG), B(InB), A(InA)
    {
    }

    static const FLinearColor White;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    constexpr FLinearColor operator*(float S) const { return {R * S, G * S, B * S, A * S}; }
    constexpr FLinearColor operator+(const FLinearColor& C) const
    {
        return {R + C.R, G + C.G, B + C.B, A + C.A};
    }
    constexpr bool operator==(const FLinearColor& C) const = default;
    bool Equals(const FLinearColor& C, float Tolerance = 1e-4f) const;
    FLinearColor CopyWithNewOpacity(float NewA) const { return {R, G, B, NewA}; }
    // Linear to 8-bit, with or without the sRGB curve.
    FColor ToFColor(bool bSRGB) const;
    static FLinearColor FromSRGBColor(const FColor& Color);
    // One channel through the sRGB curve, clamped to [0, 1] first.
    static float EncodeSRGB(float C);
    static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Alpha);
};

struct FColor
{
    uint8 B = 0, G = 0, R = 0, A = 255; // BGRA in memory, like the pixels pictures decode to

    constexpr FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
    constexpr bool operator==(const FColor& C) const = default;

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;

    FLinearColor ReinterpretAsLinear() const { return {R / 255.f, G / 255.f, B / 255.f, A / 255.f}; }
};

struct FBox
{
    FVector Min, Max;
    bool bIsValid = false;

    FBox() = default;
    FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}

    FBox& operator+=(const FVector& Point);
    FBox& operator+=(const FBox& Other);
    FVector GetCenter() const { return (Min + Max) * 0.5; }
    FVector GetExtent() const { return (Max - Min) * 0.5; }
    // One of the eight corners: bit 0 of Index picks Max.X over Min.X, bit 1 Max.Y, bit 2 Max.Z.
    FVector GetCorner(int32 Index) const
    {
        return FVector(Index & 1 ? Max.X : Min.X, Index & 2 ? Max.Y : Min.Y, Index & 4 ? Max.Z : Min.Z);
    }
    FVector GetSize() const { return Max - Min; }
    bool IsInside(const FVector& Point) const;
    bool Intersect(const FBox& Other) const;
    FBox TransformBy(const FTransform& T) const;
    FBox ExpandBy(double W) const { return {Min - FVector(W), Max + FVector(W)}; }
};

namespace FMath
{
template <class T> constexpr T Clamp(T V, T Lo, T Hi)
{
    return V < Lo ? Lo : (V > Hi ? Hi : V);
}
template <class T> constexpr T Max(T A, T B)
{
    return A > B ? A : B;
}
template <class T> constexpr T Min(T A, T B)
{
    return A < B ? A : B;
}
template <class T> constexpr T Abs(T V)
{
    return V < 0 ? -V : V;
}
template <class T> constexpr T Square(T V)
{
    return V * V;
}
template <class T> constexpr T Sign(T V)
{
    return V > 0 ? T(1) : (V < 0 ? T(-1) : T(0));
}
template <class T, class U> constexpr T Lerp(const T& A, const T& B, U Alpha)
{
    return A + (B - A) * Alpha;
}
inline bool IsNearlyEqual(double A, double B, double Tolerance = UE_SMALL_NUMBER)
{
    return std::fabs(A - B) <= Tolerance;
}
inline bool IsNearlyZero(double V, double Tolerance = UE_SMALL_NUMBER)
{
    return std::fabs(V) <= Tolerance;
}
inline double DegreesToRadians(double D)
{
    return D * (UE_PI / 180.0);
}
inline double RadiansToDegrees(double R)
{
    return R * (180.0 / UE_PI);
}
inline float SmoothStep01(float T)
{
    T = Clamp(T, 0.f, 1.f);
    return T * T * (3.f - 2.f * T);
}
// 0 at or below A, 1 at or above B, the smooth Hermite step between.
inline float SmoothStep(float A, float B, float X)
{
    if (X < A)
    {
        return 0.f;
    }
    if (X >= B)
    {
        return 1.f;
    }
    return SmoothStep01((X - A) / (B - A));
}
inline int32 FloorToInt(double V)
{
    return static_cast<int32>(std::floor(V));
}
inline int32 CeilToInt(double V)
{
    return static_cast<int32>(std::ceil(V));
}
inline int32 RoundToInt(double V)
{
    return static_cast<int32>(std::floor(V + 0.5));
}
inline int32 TruncToInt(double V)
{
    return static_cast<int32>(V);
}
// Moves Current toward Target at InterpSpeed per second, like an exponential ease.
double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed);
FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed);
// The same ease for a rotation, each angle the short way round.
FRotator RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed);
double FInterpConstantTo(double Current, double Target, double DeltaTime, double InterpSpeed);
float Fmod(float X, float Y);
double Wrap(double V, double Lo, double Hi);
// Whether a sphere touches the infinite cone with its tip at the origin round the unit ConeAxis, of
// half angle whose sine and cosine are given (under 90 degrees); SphereCenter is relative to the tip.
bool SphereConeIntersection(const FVector& SphereCenter, double SphereRadius, const FVector& ConeAxis,
                            double ConeAngleSin, double ConeAngleCos);

// The engine's portable random generator, 0..32767, seeded by -RandomSeed= (fixed default).
inline constexpr int32 DefaultRandomSeed = 1;
int32 Rand();
void RandInit(int32 Seed);
float FRand(); // [0, 1)
float FRandRange(float Lo, float Hi);
int32 RandRange(int32 Lo, int32 Hi); // inclusive
} // namespace FMath

// A seeded random stream that reproduces the commercial engine's sequence exactly.
class FRandomStream
{
public:
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    void Initialize(int32 InSeed)
    {
        InitialSeed = static_cast<uint32>(InSeed);
        Seed = InitialSeed;
    }
    void Reset() { Seed = InitialSeed; }
    uint32 GetInitialSeed() const { return InitialSeed; }
    uint32 GetCurrentSeed() const { return Seed; }

    float GetFraction()
    {
        MutateSeed();
        return static_cast<float>((Seed >> 9) / 8388608.0); // 2^23
    }
    float FRand() { return GetFraction(); }
    float FRandRange(float Lo, float Hi) { return Lo + (Hi - Lo) * GetFraction(); }
    int32 RandRange(int32 Lo, int32 Hi)
    {
        const int32 Range = (Hi - Lo) + 1;
        return Lo + (Range > 0 ? FMath::Min(FMath::TruncToInt(GetFraction() * Range), Range - 1) : 0);
    }
    int32 RandHelper(int32 A) { return A > 0 ? FMath::Min(FMath::TruncToInt(GetFraction() * A), A - 1) : 0; }
    FVector VRand();

private:
    void MutateSeed() { Seed = Seed * 196314165u + 907633515u; }

    uint32 InitialSeed = 0;
    uint32 Seed = 0;
};
