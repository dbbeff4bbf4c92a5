// Vectors, rotations, transforms, colours and random numbers.
//
// Rotations: yaw turns +X toward +Y about Z, pitch turns +X toward +Z about Y, roll turns +Y toward -Z
// about X, and a rotator applies roll, then pitch, then yaw. In right-handed quaternion terms that is
// Yaw(+yaw about Z) * Pitch(-pitch about Y) * Roll(-roll about X).
#include "Core/Math.h"

#include "Core/Str.h"

// Also what GetSafeNormal and GetSafeNormal2D return for a vector too short to have a direction.
const FVector FVector::ZeroVector(0, 0, 0);
const FVector FVector::OneVector(1, 1, 1);
const FVector FVector::UpVector(0, 0, 1);
const FVector FVector::ForwardVector(1, 0, 0);
const FVector FVector::RightVector(0, 1, 0);
const FVector2D FVector2D::ZeroVector(0, 0);
const FVector2D FVector2D::UnitVector(1, 1);
const FRotator FRotator::ZeroRotator(0, 0, 0);
// No turn: the axis part is sin(0) and W is cos(0). GetNormalized falls back to it.
const FQuat FQuat::Identity(0, 0, 0, 1);
const FTransform FTransform::Identity{};
const FLinearColor FLinearColor::White(1, 1, 1, 1);
const FLinearColor FLinearColor::Black(0, 0, 0, 1);
const FLinearColor FLinearColor::Transparent(0, 0, 0, 0);
const FLinearColor FLinearColor::Red(1, 0, 0, 1);
const FLinearColor FLinearColor::Green(0, 1, 0, 1);
const FLinearColor FLinearColor::Blue(0, 0, 1, 1);
const FLinearColor FLinearColor::Yellow(1, 1, 0, 1);
const FColor FColor::White(255, 255, 255, 255);
const FColor FColor::Black(0, 0, 0, 255);
const FColor FColor::Transparent(0, 0, 0, 0);

// ---------------------------------------------------------------------------------------------------
// FVector

bool FVector::IsNearlyZero(double Tolerance) const
{
    // Tested per axis, not by length: with a tolerance of 0.1, (0.1, 0.1, 0.1) passes although its
    // length is about 0.17.
    return std::fabs(X) <= Tolerance && std::fabs(Y) <= Tolerance && std::fabs(Z) <= Tolerance;
}

bool FVector::Equals(const FVector& V, double Tolerance) const
{
    return std::fabs(X - V.X) <= Tolerance && std::fabs(Y - V.Y) <= Tolerance &&
           std::fabs(Z - V.Z) <= Tolerance;
}

FVector FVector::GetSafeNormal(double Tolerance) const
{
    const double Squared = SizeSquared();
    // Tolerance is compared with the squared length, so a tolerance of 0.01 rejects vectors
    // shorter than 0.1. The test also keeps the division below from dividing by zero.
    if (Squared < Tolerance)
    {
        return ZeroVector;
    }
    return *this / std::sqrt(Squared);
}

// Drops Z before measuring, so the result is a unit vector in the ground plane: (3, 4, 12) gives
// (0.6, 0.8, 0).
FVector FVector::GetSafeNormal2D(double Tolerance) const
{
    const double Squared = X * X + Y * Y;
    if (Squared < Tolerance)
    {
        return ZeroVector;
    }
    const double Scale = 1.0 / std::sqrt(Squared);
    return {X * Scale, Y * Scale, 0};
}

// The rotation that turns +X onto this direction. (0, 1, 0) gives yaw 90 and (1, 0, 1) gives pitch
// 45. A direction says nothing about roll, so that is 0; a zero vector gives no rotation.
FRotator FVector::Rotation() const
{
    const double Yaw = FMath::RadiansToDegrees(std::atan2(Y, X));
    const double Pitch = FMath::RadiansToDegrees(std::atan2(Z, Size2D()));
    return {Pitch, Yaw, 0};
}

// The order of the operands sets the sign: X cross Y is +Z, Y cross X is -Z. MakeFromXY and the
// quaternion code depend on this.
FVector FVector::CrossProduct(const FVector& A, const FVector& B)
{
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

std::string FVector::ToString() const
{
    return Str::Printf("X=%.3f Y=%.3f Z=%.3f", X, Y, Z);
}

// ---------------------------------------------------------------------------------------------------
// FRotator

bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
    // The difference is wrapped before it is compared, so 179 and -179 count as 2 degrees apart,
    // not 358.
    return std::fabs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
           std::fabs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
           std::fabs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

// The product Yaw * Pitch * Roll from the top of the file, multiplied out. The minus signs come
// from pitch and roll turning against the right-handed sense. Yaw 90 alone gives Z and W of about
// 0.707 and X and Y of 0.
FQuat FRotator::Quaternion() const
{
    const double HalfPitch = FMath::DegreesToRadians(Pitch) * 0.5;
    const double HalfYaw = FMath::DegreesToRadians(Yaw) * 0.5;
    const double HalfRoll = FMath::DegreesToRadians(Roll) * 0.5;
    const double SP = std::sin(HalfPitch), CP = std::cos(HalfPitch);
    const double SY = std::sin(HalfYaw), CY = std::cos(HalfYaw);
    const double SR = std::sin(HalfRoll), CR = std::cos(HalfRoll);
    return {CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY,
            CR * CP * CY + SR * SP * SY};
}

// Where +X ends up. Roll turns about that very axis and cannot move it, so it does not appear.
// Pitch 90 gives (0, 0, 1) at any yaw.
FVector FRotator::Vector() const
{
    const double P = FMath::DegreesToRadians(Pitch);
    const double Y = FMath::DegreesToRadians(Yaw);
    return {std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P)};
}

FVector FRotator::RotateVector(const FVector& V) const
{
    // The quaternion is built anew on every call; to rotate many vectors by one rotator, build it
    // once.
    return Quaternion().RotateVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    return Quaternion().UnrotateVector(V);
}

FRotator FRotator::GetNormalized() const
{
    return {NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)};
}

// The result lies above -180 and up to 180 inclusive: 270 gives -90, -190 gives 170, and both 180
// and -180 give 180.
double FRotator::NormalizeAxis(double Angle)
{
    double Wrapped = std::fmod(Angle, 360.0);
    // fmod keeps the sign of its input, so negative remainders are moved into 0 to 360 first.
    if (Wrapped < 0)
    {
        Wrapped += 360.0;
    }
    return Wrapped > 180.0 ? Wrapped - 360.0 : Wrapped;
}

std::string FRotator::ToString() const
{
    return Str::Printf("P=%f Y=%f R=%f", Pitch, Yaw, Roll);
}

// ---------------------------------------------------------------------------------------------------
// FQuat

FQuat::FQuat(const FVector& Axis, double AngleRadians)
{
    // Axis must have unit length, or the quaternion will not have it either. Half the angle is
    // stored because the rotation formula applies the quaternion on both sides of the vector.
    const double S = std::sin(AngleRadians * 0.5);
    X = Axis.X * S;
    Y = Axis.Y * S;
    Z = Axis.Z * S;
    W = std::cos(AngleRadians * 0.5);
}

// The right operand acts first: (A * B) rotates by B, then by A. Swapping the operands gives a
// different rotation.
FQuat FQuat::operator*(const FQuat& Q) const
{
    return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
            W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
}

// Two cross products do the work of the full product q * v * inverse(q). This holds only for unit
// quaternions. With yaw 90 and V = (1, 0, 0), T is (0, 1.414, 0), T * W adds (0, 1, 0), and the
// last term, (-1, 0, 0), cancels V, leaving (0, 1, 0).
FVector FQuat::RotateVector(const FVector& V) const
{
    const FVector Axis(X, Y, Z);
    const FVector T = FVector::CrossProduct(Axis, V) * 2.0;
    return V + T * W + FVector::CrossProduct(Axis, T);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
    return Inverse().RotateVector(V);
}

FQuat FQuat::GetNormalized() const
{
    const double Squared = X * X + Y * Y + Z * Z + W * W;
    // Too short to hold a direction, so the answer is no rotation instead of a division by nearly
    // zero.
    if (Squared < UE_SMALL_NUMBER)
    {
        return Identity;
    }
    const double Scale = 1.0 / std::sqrt(Squared);
    return {X * Scale, Y * Scale, Z * Scale, W * Scale};
}

// Rotates the unit axes and reads the angles from where they land, which avoids separate formulas
// for the quaternion's parts.
FRotator FQuat::Rotator() const
{
    const FVector Forward = RotateVector(FVector::ForwardVector);
    const FVector Right = RotateVector(FVector::RightVector);
    const double Horizontal = Forward.Size2D();
    // Looking straight up or down, yaw and roll turn about the same axis; all of it goes to yaw.
    if (Horizontal < 1e-6)
    {
        const double Pitch = Forward.Z > 0 ? 90.0 : -90.0;
        // Forward has next to no X and Y here, so yaw is read from Right, which is (-sin yaw, cos
        // yaw, 0) when roll is 0.
        return {Pitch, FMath::RadiansToDegrees(std::atan2(-Right.X, Right.Y)), 0};
    }
    const FVector Up = RotateVector(FVector::UpVector);
    // Right.Z and Up.Z both carry the factor cos(pitch), which is positive here and cancels inside
    // atan2, leaving the roll.
    return {FMath::RadiansToDegrees(std::atan2(Forward.Z, Horizontal)),
            FMath::RadiansToDegrees(std::atan2(Forward.Y, Forward.X)),
            FMath::RadiansToDegrees(std::atan2(-Right.Z, Up.Z))};
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
    // Q and -Q are the same rotation.
    const bool bSame = std::fabs(X - Q.X) <= Tolerance && std::fabs(Y - Q.Y) <= Tolerance &&
                       std::fabs(Z - Q.Z) <= Tolerance && std::fabs(W - Q.W) <= Tolerance;
    const bool bNegated = std::fabs(X + Q.X) <= Tolerance && std::fabs(Y + Q.Y) <= Tolerance &&
                          std::fabs(Z + Q.Z) <= Tolerance && std::fabs(W + Q.W) <= Tolerance;
    return bSame || bNegated;
}

// Keeps the direction of XAxis exactly and uses YAxis only to choose the plane. X = (1, 0, 0) with
// Y = (1, 1, 0) gives Z = (0, 0, 1) and a corrected Y of (0, 1, 0). The inputs must not be zero or
// parallel, since they then span no plane.
FQuat FQuat::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
    const FVector AX = XAxis.GetSafeNormal();
    const FVector AZ = FVector::CrossProduct(AX, YAxis.GetSafeNormal()).GetSafeNormal();
    const FVector AY = FVector::CrossProduct(AZ, AX);
    // The columns of the rotation matrix are the images of the unit axes.
    const double M00 = AX.X, M10 = AX.Y, M20 = AX.Z;
    const double M01 = AY.X, M11 = AY.Y, M21 = AY.Z;
    const double M02 = AZ.X, M12 = AZ.Y, M22 = AZ.Z;
    // For a rotation matrix the trace is 4 * W * W - 1. When it is positive W is above 0.5 and can
    // be divided by; otherwise the branches below divide by the largest of X, Y and Z, which keeps
    // rounding errors small.
    const double Trace = M00 + M11 + M22;
    FQuat Q;
    if (Trace > 0)
    {
        // Trace + 1 is 4 * W * W, so S is 1 / (4 * W) and 0.25 / S gives back W.
        const double S = 0.5 / std::sqrt(Trace + 1.0);
        Q = FQuat((M21 - M12) * S, (M02 - M20) * S, (M10 - M01) * S, 0.25 / S);
    }
    else if (M00 > M11 && M00 > M22)
    {
        // S is 4 * X here. Half a turn about X has M00 = 1 and M11 = M22 = -1, so S is 4, X is 1
        // and the rest are 0.
        const double S = 2.0 * std::sqrt(1.0 + M00 - M11 - M22);
        Q = FQuat(0.25 * S, (M01 + M10) / S, (M02 + M20) / S, (M21 - M12) / S);
    }
    else if (M11 > M22)
    {
        const double S = 2.0 * std::sqrt(1.0 + M11 - M00 - M22);
        Q = FQuat((M01 + M10) / S, 0.25 * S, (M12 + M21) / S, (M02 - M20) / S);
    }
    else
    {
        const double S = 2.0 * std::sqrt(1.0 + M22 - M00 - M11);
        Q = FQuat((M02 + M20) / S, (M12 + M21) / S, 0.25 * S, (M10 - M01) / S);
    }
    return Q.GetNormalized();
}

// The shortest turn from A to B; both must have unit length. The cross product has length
// sin(angle) and W is 1 + cos(angle), whose ratio is the tangent of half the angle, so normalising
// is enough and no trigonometry is needed. From +X to +Y the raw value (0, 0, 1, 1) becomes a
// quarter turn about Z.
FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
    const double W = 1.0 + FVector::DotProduct(A, B);
    // Near opposite directions the cross product and W both shrink to zero and no longer name an
    // axis.
    if (W < 1e-6)
    {
        // Opposite directions: half a turn about any axis across A.
        const FVector Across =
            std::fabs(A.X) > std::fabs(A.Z) ? FVector(-A.Y, A.X, 0) : FVector(0, -A.Z, A.Y);
        // Across is built from the larger of A's X and Z, so it does not come out near zero; for A
        // = (0, 1, 0) it is (0, 0, 1).
        const FVector Axis = Across.GetSafeNormal();
        return FQuat(Axis.X, Axis.Y, Axis.Z, 0);
    }
    const FVector C = FVector::CrossProduct(A, B);
    return FQuat(C.X, C.Y, C.Z, W).GetNormalized();
}

// Turns at an even rate from A at Alpha 0 to B at Alpha 1. Both inputs should be unit quaternions,
// since their dot product is taken as a cosine.
FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha)
{
    double Cos = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
    // Take the short way round.
    const double Sign = Cos < 0 ? -1.0 : 1.0;
    Cos *= Sign;
    double WeightA = 1.0 - Alpha;
    double WeightB = Alpha;
    // Closer than this, sin(Angle) is nearly zero, and rounding can push Cos above 1, where acos
    // has no result. The plain linear weights are used instead, and the normalisation at the end
    // restores the length.
    if (Cos < 0.9999)
    {
        const double Angle = std::acos(Cos);
        const double InvSin = 1.0 / std::sin(Angle);
        WeightA = std::sin((1.0 - Alpha) * Angle) * InvSin;
        WeightB = std::sin(Alpha * Angle) * InvSin;
    }
    // Only B is negated. -B is the same rotation, so the end point stays the same and only the
    // path changes.
    WeightB *= Sign;
    return FQuat(WeightA * A.X + WeightB * B.X, WeightA * A.Y + WeightB * B.Y, WeightA * A.Z + WeightB * B.Z,
                 WeightA * A.W + WeightB * B.W)
        .GetNormalized();
}

// ---------------------------------------------------------------------------------------------------
// FTransform

FVector FTransform::TransformPosition(const FVector& V) const
{
    // Scale, then rotate, then move. With scale 2, yaw 90 and translation (10, 0, 0), the point
    // (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0).
    return Rotation.RotateVector(V * Scale3D) + Translation;
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    // The steps of TransformPosition are undone in reverse order: translation, rotation, then
    // scale.
    const FVector Unrotated = Rotation.UnrotateVector(V - Translation);
    // A flattened axis cannot be undone; it maps to 0 rather than to infinity.
    auto SafeDivide = [](double Value, double Scale)
    { return std::fabs(Scale) < UE_SMALL_NUMBER ? 0.0 : Value / Scale; };
    return {SafeDivide(Unrotated.X, Scale3D.X), SafeDivide(Unrotated.Y, Scale3D.Y),
            SafeDivide(Unrotated.Z, Scale3D.Z)};
}

// For offsets and directions, which have no position: the translation is left out. Scale still
// applies, so a unit vector may come back with another length.
FVector FTransform::TransformVector(const FVector& V) const
{
    return Rotation.RotateVector(V * Scale3D);
}

// The left transform acts first, so this reads child * parent, whereas quaternions act right to
// left; hence the swapped order for Rotation. Scales multiply axis by axis, so a rotated child
// under an uneven parent scale gets no shear.
FTransform FTransform::operator*(const FTransform& Parent) const
{
    FTransform Out;
    Out.Rotation = Parent.Rotation * Rotation;
    Out.Scale3D = Scale3D * Parent.Scale3D;
    Out.Translation = Parent.TransformPosition(Translation);
    return Out;
}

bool FTransform::Equals(const FTransform& T, double Tolerance) const
{
    return Rotation.Equals(T.Rotation, Tolerance) && Translation.Equals(T.Translation, Tolerance) &&
           Scale3D.Equals(T.Scale3D, Tolerance);
}

// ---------------------------------------------------------------------------------------------------
// Colours

namespace
{
// H is in degrees from 0 to below 360. V is the largest channel and may exceed 1 for bright linear
// colours.
struct FHSV
{
    float H = 0, S = 0, V = 0;
};

// The largest channel picks a third of the colour wheel and the other two place the hue within it.
// (1, 0.5, 0) has Max 1 and Range 1, which gives hue 30, saturation 1 and value 1.
FHSV ToHSV(const FLinearColor& C)
{
    const float Max = std::max({C.R, C.G, C.B});
    const float Min = std::min({C.R, C.G, C.B});
    const float Range = Max - Min;
    FHSV Out;
    Out.V = Max;
    Out.S = Max > 0 ? Range / Max : 0.f;
    // Greys have no hue; H stays 0 and the divisions by Range are avoided.
    if (Range > 0)
    {
        if (Max == C.R)
        {
            // Adding 6 and wrapping keeps the hue from going negative: (1, 0, 0.5) gives -0.5,
            // then 5.5, and so 330 degrees.
            Out.H = 60.f * std::fmod((C.G - C.B) / Range + 6.f, 6.f);
        }
        else if (Max == C.G)
        {
            Out.H = 60.f * ((C.B - C.R) / Range + 2.f);
        }
        else
        {
            Out.H = 60.f * ((C.R - C.G) / Range + 4.f);
        }
    }
    return Out;
}

// The reverse of ToHSV; H must not be negative. For hue 30 with S and V of 1, Sector is 0.5,
// Chroma 1, Second 0.5 and Base 0, which gives (1, 0.5, 0).
FLinearColor FromHSV(const FHSV& In, float Alpha)
{
    const float Sector = std::fmod(In.H, 360.f) / 60.f;
    const float Chroma = In.V * In.S;
    const float Second = Chroma * (1.f - std::fabs(std::fmod(Sector, 2.f) - 1.f));
    const float Base = In.V - Chroma;
    float R = 0, G = 0, B = 0;
    switch (static_cast<int32>(Sector))
    {
    case 0:
        R = Chroma, G = Second;
        break;
    case 1:
        R = Second, G = Chroma;
        break;
    case 2:
        G = Chroma, B = Second;
        break;
    case 3:
        G = Second, B = Chroma;
        break;
    case 4:
        R = Second, B = Chroma;
        break;
    // Sector 5, from magenta back to red.
    default:
        R = Chroma, B = Second;
        break;
    }
    return {R + Base, G + Base, B + Base, Alpha};
}

float SRGBToLinear(float C)
{
    return C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
}

uint8 QuantizeUnit(float C)
{
    // Scaling by 255.999 gives each of the 256 steps nearly the same share of the range. With 255
    // and rounding down, only exactly 1 would reach 255.
    return static_cast<uint8>(FMath::Clamp(FMath::FloorToInt(FMath::Clamp(C, 0.f, 1.f) * 255.999f), 0, 255));
}
} // namespace

bool FLinearColor::Equals(const FLinearColor& C, float Tolerance) const
{
    return std::fabs(R - C.R) <= Tolerance && std::fabs(G - C.G) <= Tolerance &&
           std::fabs(B - C.B) <= Tolerance && std::fabs(A - C.A) <= Tolerance;
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    auto Encode = [bSRGB](float C)
    { return QuantizeUnit(bSRGB ? EncodeSRGB(C) : C); };
    // Alpha is a coverage, not a brightness, so it is never sent through the sRGB curve.
    return FColor(Encode(R), Encode(G), Encode(B), QuantizeUnit(A));
}

float FLinearColor::EncodeSRGB(float C)
{
    // Clamped first, since pow has no real result for a negative base with this exponent. Values
    // above 1 are cut to 1.
    C = FMath::Clamp(C, 0.f, 1.f);
    return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.f / 2.4f) - 0.055f;
}

// Channels go through the inverse curve; alpha is only scaled, matching ToFColor.
FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
    return {SRGBToLinear(Color.R / 255.f), SRGBToLinear(Color.G / 255.f), SRGBToLinear(Color.B / 255.f),
            Color.A / 255.f};
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Alpha)
{
    const FHSV A = ToHSV(From);
    const FHSV B = ToHSV(To);
    // Hue goes the short way round the wheel.
    float HueDistance = B.H - A.H;
    if (HueDistance > 180.f)
    {
        // From hue 350 to 10 the raw distance is -340, which the other branch turns into +20; this
        // one handles the mirrored case.
        HueDistance -= 360.f;
    }
    else if (HueDistance < -180.f)
    {
        HueDistance += 360.f;
    }
    FHSV Mixed;
    // Adding 360 before wrapping keeps the hue from going negative, which FromHSV needs. From 10
    // to 350 at Alpha 1 this is 10 - 20 + 360 = 350.
    Mixed.H = std::fmod(A.H + HueDistance * Alpha + 360.f, 360.f);
    Mixed.S = FMath::Lerp(A.S, B.S, Alpha);
    Mixed.V = FMath::Lerp(A.V, B.V, Alpha);
    return FromHSV(Mixed, FMath::Lerp(From.A, To.A, Alpha));
}

// ---------------------------------------------------------------------------------------------------
// FBox

FBox& FBox::operator+=(const FVector& Point)
{
    // Min and Max mean nothing until bIsValid is set, so the first point replaces them instead of
    // being merged with them.
    if (bIsValid)
    {
        Min = {std::min(Min.X, Point.X), std::min(Min.Y, Point.Y), std::min(Min.Z, Point.Z)};
        Max = {std::max(Max.X, Point.X), std::max(Max.Y, Point.Y), std::max(Max.Z, Point.Z)};
    }
    else
    {
        Min = Max = Point;
        bIsValid = true;
    }
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    // An empty box adds nothing; merging its corners would stretch this one to points it never
    // held. For a valid box, the two extreme corners are enough.
    if (Other.bIsValid)
    {
        *this += Other.Min;
        *this += Other.Max;
    }
    return *this;
}

bool FBox::IsInside(const FVector& Point) const
{
    // Strict on every side: a point on a face is outside, and a box flat along one axis contains
    // nothing.
    return Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y && Point.Z > Min.Z &&
           Point.Z < Max.Z;
}

bool FBox::Intersect(const FBox& Other) const
{
    // Touching counts here, unlike in IsInside: boxes from 0 to 1 and from 1 to 2 intersect.
    return Min.X <= Other.Max.X && Other.Min.X <= Max.X && Min.Y <= Other.Max.Y && Other.Min.Y <= Max.Y &&
           Min.Z <= Other.Max.Z && Other.Min.Z <= Max.Z;
}

// Boxes the eight moved corners. The result is aligned to the axes again, so rotation can enlarge
// it: a square reaching 1 from its centre reaches about 1.414 after yaw 45.
FBox FBox::TransformBy(const FTransform& T) const
{
    FBox Out;
    if (!bIsValid)
    {
        return Out;
    }
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        Out += T.TransformPosition(GetCorner(Corner));
    }
    return Out;
}

// ---------------------------------------------------------------------------------------------------
// FMath

namespace
{
// The classic portable linear congruential generator; one state for the run.
uint32 RandState = FMath::DefaultRandomSeed;
} // namespace

namespace FMath
{
// Covers a share of the remaining distance per call, so it slows down near the target. From 0 to
// 100 with DeltaTime 0.1 and speed 5 the share is 0.5, giving 50, then 75. A speed of zero or less
// jumps to the target.
double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed)
{
    const double Distance = Target - Current;
    if (InterpSpeed <= 0 || Distance * Distance < UE_SMALL_NUMBER)
    {
        return Target;
    }
    // The clamp stops a long frame from overshooting the target.
    return Current + Distance * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
}

FRotator RInterpTo(const FRotator& Current, const FRotator& Target, double DeltaTime, double InterpSpeed)
{
    if (InterpSpeed <= 0)
    {
        return Target;
    }
    const double Share = Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
    // The wrapped difference turns the short way: from yaw 170 to -170 it is +20, not -340, and
    // half of it lands on 180.
    const FRotator Delta((Target - Current).GetNormalized());
    return FRotator(Current.Pitch + Delta.Pitch * Share, Current.Yaw + Delta.Yaw * Share,
                    Current.Roll + Delta.Roll * Share)
        .GetNormalized();
}

FVector VInterpTo(const FVector& Current, const FVector& Target, double DeltaTime, double InterpSpeed)
{
    const FVector Distance = Target - Current;
    // Close enough means the whole vector snaps to Target, so the motion ends exactly there.
    if (InterpSpeed <= 0 || Distance.SizeSquared() < UE_KINDA_SMALL_NUMBER)
    {
        return Target;
    }
    return Current + Distance * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
}

double FInterpConstantTo(double Current, double Target, double DeltaTime, double InterpSpeed)
{
    const double Distance = Target - Current;
    if (InterpSpeed <= 0 || Distance * Distance < UE_SMALL_NUMBER)
    {
        return Target;
    }
    const double Step = InterpSpeed * DeltaTime;
    // A fixed step, cut to the distance left: from 0 to 10 with a step of 4 the values are 4, 8
    // and 10.
    return Current + Clamp(Distance, -Step, Step);
}

float Fmod(float X, float Y)
{
    // A divisor of nearly zero gives 0 instead of a value that is not a number. The sign follows
    // X: Fmod(-5, 3) is -2.
    return std::fabs(Y) <= 1e-8f ? 0.f : std::fmod(X, Y);
}

// Both ends belong to the range, so Hi stays Hi. In 0 to 360, 370 gives 10 and -30 gives 330,
// while 720 lands on 0. An empty or reversed range gives Hi.
double Wrap(double V, double Lo, double Hi)
{
    const double Size = Hi - Lo;
    if (Size <= 0)
    {
        return Hi;
    }
    if (V >= Lo && V <= Hi)
    {
        return V;
    }
    double Offset = std::fmod(V - Lo, Size);
    if (Offset < 0)
    {
        Offset += Size;
    }
    return Lo + Offset;
}

// SphereCenter is relative to the cone's tip, ConeAxis must have unit length, and the angle is
// measured from the axis to the side.
bool SphereConeIntersection(const FVector& SphereCenter, double SphereRadius, const FVector& ConeAxis,
                            double ConeAngleSin, double ConeAngleCos)
{
    // The centre's distance along the axis and off it: the sphere misses where it lies wholly behind
    // the tip, or farther from the cone's slanted side than its radius.
    const double Along = FVector::DotProduct(SphereCenter, ConeAxis);
    if (Along < -SphereRadius)
    {
        return false;
    }
    // Rounding can make the difference slightly negative for a centre on the axis; max keeps sqrt
    // valid.
    const double Off = std::sqrt(std::max(SphereCenter.SizeSquared() - Along * Along, 0.0));
    // The left side is the signed distance from the slanted side, negative inside. At 45 degrees
    // with Along 1 and Off 3 it is about 1.414, so a radius of 1 misses and 2 hits.
    return ConeAngleCos * Off - ConeAngleSin * Along <= SphereRadius;
}

// The multiplication wraps in unsigned arithmetic, as the generator needs. The result comes from
// the upper bits, because the low bits of such a generator repeat after short cycles. It ranges
// from 0 to 32767.
int32 Rand()
{
    RandState = RandState * 1103515245u + 12345u;
    return static_cast<int32>((RandState >> 16) & 0x7FFF);
}

void RandInit(int32 Seed)
{
    // The same seed replays the same sequence for Rand and the functions built on it.
    RandState = static_cast<uint32>(Seed);
}

float FRand()
{
    // Never reaches 1; the largest result is 32767 / 32768.
    return static_cast<float>(Rand()) / 32768.f;
}

float FRandRange(float Lo, float Hi)
{
    return Lo + (Hi - Lo) * FRand();
}

// Both ends can come up. For 1 to 6, Range is 6, and a draw of 0.99 gives 5.94, cut to 5, so 6.
// With Hi below Lo it returns Lo and normally uses up no random number.
int32 RandRange(int32 Lo, int32 Hi)
{
    const int32 Range = Hi - Lo + 1;
    return Range > 0 ? Lo + Min(TruncToInt(FRand() * Range), Range - 1) : Lo;
}
} // namespace FMath

FVector FRandomStream::VRand()
{
    // Points drawn in the cube and kept only inside the ball are uniform over directions.
    for (;;)
    {
        const FVector Point(FRandRange(-1.f, 1.f), FRandRange(-1.f, 1.f), FRandRange(-1.f, 1.f));
        const double Squared = Point.SizeSquared();
        // Points very near the centre are dropped too, as their direction would be mostly
        // rounding. The ball fills about 52 percent of the cube, so a call takes about two tries
        // on average, and the count of numbers drawn varies.
        if (Squared > UE_KINDA_SMALL_NUMBER && Squared <= 1.0)
        {
            return Point / std::sqrt(Squared);
        }
    }
}
