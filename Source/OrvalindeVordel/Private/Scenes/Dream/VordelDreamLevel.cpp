// Reading the dream level file: the map, its lists and their defaults, and the merged blocks.
#include "Scenes/Dream/VordelDreamScene.h"

#include "Core/Str.h"
#include "OrvalindeVordel.h"
#include "Json/Json.h"

#include <cmath>
#include <limits>

namespace
{
// Read compares the map sides with this only after the lists are read, so nothing before that
// check may rely on a sane size. It bounds the walk in MergeBlocks to 4096 * 4096 = 16777216
// cells.
constexpr int32 MaxMapSide = 4096;

// Reads the numbers and tables of one level file: a value of the wrong type or beyond the level's
// reach is named (with where it stands) and answered with its default or held to the reach; a whole
// number outside int32 makes the level unusable.
class FLevelReader
{
public:
    // Source is used only to name the level in log lines. Until SetReach is called the reach is
    // infinite, which is why "W", "H" and "tile" can be read first without being held.
    explicit FLevelReader(std::string InSource) : Source(std::move(InSource)) {}

    // No coordinate, size or factor of a level lies further out than four map sizes from its origin.
    void SetReach(int32 Width, int32 Height, float Tile)
    {
        // Width, Height and Tile are still unchecked here, so a side below 1 counts as 1 and an
        // unusable tile as 16. A map of 200 by 50 cells at 16 pixels gives 4 * 200 * 16 = 12800.
        const double Side = FMath::Max(FMath::Max(Width, Height), 1);
        Reach = 4.0 * Side * (Tile > 0.f && std::isfinite(Tile) ? Tile : 16.0);
    }

    float Float(const FJsonValue& Object, const char* Key, float Default)
    {
        // The number is held to the reach as a double and narrowed afterwards, so a huge value is
        // cut down before it becomes a float.
        return static_cast<float>(Double(Object, Key, Default));
    }

    // A missing key gives Default without a word, while a wrong type gives it with a warning. Only
    // numbers from the file pass through Held; Default is returned as it is, even beyond the
    // reach.
    double Double(const FJsonValue& Object, const char* Key, double Default)
    {
        const FJsonValue* Value = Object.Find(Key);
        if (!Value)
        {
            return Default;
        }
        if (!Value->IsNumber())
        {
            Warn(Key,
                 Str::Printf("holds %s, not a number; %g is used", FJson::TypeName(Value->Type()), Default));
            return Default;
        }
        return Held(Key, Value->AsNumber());
    }

    // The number cut toward zero; a number outside int32 makes the level unusable.
    int32 Int(const FJsonValue& Object, const char* Key, int32 Default)
    {
        const FJsonValue* Value = Object.Find(Key);
        if (!Value)
        {
            return Default;
        }
        if (!Value->IsNumber())
        {
            Warn(Key,
                 Str::Printf("holds %s, not a number; %d is used", FJson::TypeName(Value->Type()), Default));
            return Default;
        }
        // The range test must come before the cast, because converting a double outside int32 is
        // undefined in C++. A value such as -3.7 becomes -3 here. Infinite values are turned away
        // by the same test.
        const double Number = std::trunc(static_cast<double>(static_cast<float>(Value->AsNumber())));
        if (!std::isfinite(Number) || Number < std::numeric_limits<int32>::min() ||
            Number > std::numeric_limits<int32>::max())
        {
            // Reading goes on with the default, so the remaining values are still looked at and
            // their warnings logged. Read turns the recorded key into a failure at its end.
            Fail(Key);
            return Default;
        }
        return static_cast<int32>(Held(Key, Number));
    }

    // Unlike the number readers this one is silent: a missing key and a value of another type both
    // give an empty string, so callers can't tell them apart.
    static std::string String(const FJsonValue& Object, const char* Key)
    {
        const FJsonValue* Value = Object.Find(Key);
        return Value && Value->IsString() ? Value->AsString() : std::string();
    }

    static FName Name(const FJsonValue& Object, const char* Key)
    {
        const std::string Text = String(Object, Key);
        return Text.empty() ? NAME_None : FName(Text);
    }

    FVector2D Point(const FJsonValue& Object)
    {
        return FVector2D(Float(Object, "x", 0.f), Float(Object, "y", 0.f));
    }

    // Each missing corner value becomes 0, and the box is marked valid in any case. A caller that
    // must know whether a box was given has to check for its table first, as ReadSections does.
    FVordelDreamBox Box(const FJsonValue& Object, const char* X0, const char* Y0, const char* X1,
                        const char* Y1)
    {
        FVordelDreamBox Box;
        Box.Min = FVector2D(Float(Object, X0, 0.f), Float(Object, Y0, 0.f));
        Box.Max = FVector2D(Float(Object, X1, 0.f), Float(Object, Y1, 0.f));
        Box.bIsValid = true;
        return Box;
    }

    // The list under Key; a value of another type is named and read as an empty list.
    const FJsonValue::FArray& Array(const FJsonValue& Object, const char* Key)
    {
        // The result is a reference, so the empty list has to outlive the call. A list that is
        // found belongs to the JSON tree, and the reference holds only as long as that tree does.
        static const FJsonValue::FArray None;
        const FJsonValue* Value = Object.Find(Key);
        if (Value && !Value->IsArray())
        {
            Warn(Key, Str::Printf("is %s, not a list; it is read as empty", FJson::TypeName(Value->Type())));
        }
        return Value && Value->IsArray() ? Value->AsArray() : None;
    }

    // The table under Key, or null; a value of another type is named.
    const FJsonValue* Table(const FJsonValue& Object, const char* Key)
    {
        const FJsonValue* Value = Object.Find(Key);
        if (Value && !Value->IsObject())
        {
            Warn(Key, Str::Printf("is %s, not a table; it is left out", FJson::TypeName(Value->Type())));
            return nullptr;
        }
        return Value;
    }

    // Entry Index of the list List is a table; one of another type is named and skipped.
    bool Entry(const FJsonValue& Value, const char* List, size_t Index)
    {
        return Named(Value, Str::Printf("%s[%d]", List, static_cast<int32>(Index)));
    }

    // The value standing at Name is a table; one of another type is named and skipped.
    bool Named(const FJsonValue& Value, const std::string& Name)
    {
        // Where is set before the type check so the warning can name the entry, and it stays set
        // for the reads that follow. Whoever goes back to top-level keys has to clear it, or later
        // warnings name the wrong place.
        Where = Name;
        if (!Value.IsObject())
        {
            Warn("", Str::Printf("is %s, not a table; it is skipped", FJson::TypeName(Value.Type())));
            return false;
        }
        return true;
    }

    // Keeps the first key only, since Read reports a single one. Key must not be empty, because an
    // empty BadKey means that no number failed.
    void Fail(const char* Key)
    {
        if (BadKey.empty())
        {
            BadKey = Key;
        }
    }

    // Logs how many warnings went past the named ones.
    void Finish() const
    {
        if (Warnings > MaxNamed)
        {
            UE_LOG(LogVordel, Warning, "Dream: %s: %d more values were held or left out", Source.c_str(),
                   Warnings - MaxNamed);
        }
    }

    // Empty as long as every whole number read has fitted into int32.
    std::string BadKey;
    // Where the values read next stand, as "pits[2]" or "backgrounds.zones[0].enterY"; empty at the top.
    std::string Where;

private:
    // Holds a number to the range from -Reach to Reach. With a reach of 12800, a coordinate of
    // 20000 becomes 12800 and is named in the log, while -12800 passes unchanged because the limit
    // itself is allowed.
    double Held(const char* Key, double Number)
    {
        if (std::abs(Number) <= Reach)
        {
            return Number;
        }
        const double Kept = FMath::Clamp(Number, -Reach, Reach);
        Warn(Key, Str::Printf("is %g, beyond the level's reach of %g; held to %g", Number, Reach, Kept));
        return Kept;
    }

    void Warn(const char* Key, const std::string& What)
    {
        // The count goes on past MaxNamed although nothing more is printed, because Finish needs
        // the total. With 15 warnings, 12 are named and Finish reports 3 more.
        if (++Warnings > MaxNamed)
        {
            return;
        }
        // An empty Key stands for the entry itself, so Where is printed alone. Otherwise the two
        // are joined, as in "pits[2]" and "x" giving "pits[2].x".
        const std::string Name = Where.empty() ? std::string(Key) : *Key ? Where + "." + Key : Where;
        UE_LOG(LogVordel, Warning, "Dream: %s: \"%s\" %s", Source.c_str(), Name.c_str(), What.c_str());
    }

    static constexpr int32 MaxNamed = 12;
    std::string Source;
    double Reach = std::numeric_limits<double>::infinity();
    int32 Warnings = 0;
};

// Appends one section for each table in "sections". An entry of another type is skipped, so
// positions in L.Sections can differ from those in the file.
void ReadSections(FLevelReader& R, const FJsonValue& Root, FVordelDreamLevel& L)
{
    const FJsonValue::FArray& Sections = R.Array(Root, "sections");
    for (size_t I = 0; I < Sections.size(); ++I)
    {
        const FJsonValue& E = Sections[I];
        if (!R.Entry(E, "sections", I))
        {
            continue;
        }
        FVordelDreamSection S;
        S.Id = R.Name(E, "id");
        S.X0 = R.Int(E, "x0", 0);
        S.X1 = R.Int(E, "x1", 0);
        S.OffsetY = R.Float(E, "offsetY", -24.f);
        // The entry's place is kept because Where is about to be extended for the nested table.
        // The next Entry call overwrites it, so it need not be put back inside the loop.
        const std::string Entry = R.Where;
        if (const FJsonValue* Cam = R.Table(E, "camPx"))
        {
            R.Where = Entry + ".camPx";
            S.CameraBox = R.Box(*Cam, "x0", "y0", "x1", "y1");
        }
        L.Sections.push_back(S);
    }
    R.Where.clear();
}

// Reads the point-like lists one after another, then "warps", which is a table keyed by name. Each
// list appends to L, so L has to start out empty.
void ReadMarkers(FLevelReader& R, const FJsonValue& Root, FVordelDreamLevel& L)
{
    const FJsonValue::FArray& Checkpoints = R.Array(Root, "checkpoints");
    for (size_t I = 0; I < Checkpoints.size(); ++I)
    {
        const FJsonValue& E = Checkpoints[I];
        if (R.Entry(E, "checkpoints", I))
        {
            L.Checkpoints.push_back({R.Name(E, "id"), R.Float(E, "at", 0.f), R.Point(E)});
        }
    }
    const FJsonValue::FArray& Signs = R.Array(Root, "signs");
    for (size_t I = 0; I < Signs.size(); ++I)
    {
        const FJsonValue& E = Signs[I];
        if (!R.Entry(E, "signs", I))
        {
            continue;
        }
        FVordelDreamSign S;
        S.Id = R.Name(E, "id");
        S.Order = R.Int(E, "order", 0);
        S.Point = R.Point(E);
        S.Radius = R.Float(E, "radius", 150.f);
        S.bStart = E.GetBool("start", false);
        // Only the word "always", in any case, sets this. A missing "show" or any other word
        // leaves it false.
        S.bAlways = Str::EqualsIgnoreCase(R.String(E, "show"), "always");
        S.VariantOf = R.Name(E, "variantOf");
        S.Text = R.String(E, "text");
        S.Sub = R.String(E, "sub");
        L.Signs.push_back(S);
    }
    const FJsonValue::FArray& Pits = R.Array(Root, "pits");
    for (size_t I = 0; I < Pits.size(); ++I)
    {
        const FJsonValue& E = Pits[I];
        if (!R.Entry(E, "pits", I))
        {
            continue;
        }
        FVordelDreamPit P;
        P.Id = R.Name(E, "id");
        const float X = R.Float(E, "x", 0.f), Y = R.Float(E, "y", 0.f);
        P.Box.Min = FVector2D(X, Y);
        // The file gives a corner and a size, the box keeps two corners. A pit at 100, 200 with
        // "w" 48 and "h" 32 runs from (100, 200) to (148, 232); without a size both corners
        // coincide.
        P.Box.Max = FVector2D(X + R.Float(E, "w", 0.f), Y + R.Float(E, "h", 0.f));
        P.Box.bIsValid = true;
        const std::string Entry = R.Where;
        if (const FJsonValue* Respawn = R.Table(E, "respawn"))
        {
            R.Where = Entry + ".respawn";
            P.Respawn = R.Point(*Respawn);
        }
        L.Pits.push_back(P);
    }
    // Cleared so that a warning about "warps" itself is not placed under the last pit.
    R.Where.clear();
    if (const FJsonValue* Warps = R.Table(Root, "warps"))
    {
        for (const auto& [Key, Value] : Warps->AsObject())
        {
            if (R.Named(Value, "warps." + Key))
            {
                L.Warps[FName(Key)] = R.Point(Value);
            }
        }
        R.Where.clear();
    }
}

// Fills one backdrop from a zone entry. The caller has already set Where to that entry through
// Entry, and the nested table below extends it and puts it back for the reads after it.
void ReadStrip(FLevelReader& R, const FJsonValue& E, FVordelDreamBackdrop& B)
{
    B.Name = R.Name(E, "id");
    for (const FJsonValue& Section : R.Array(E, "secs"))
    {
        // Entries that are not strings are dropped without a warning.
        if (Section.IsString())
        {
            B.Sections.emplace_back(Section.AsString());
        }
    }
    B.TopWorldY = R.Float(E, "topWy", 0.f);
    if (E.Find("cutX"))
    {
        B.CutX = R.Float(E, "cutX", B.CutX);
    }
    const std::string Entry = R.Where;
    if (const FJsonValue* Enter = R.Table(E, "enterY"))
    {
        R.Where = Entry + ".enterY";
        // The flag tells an entry line at 0 from none at all, since the numbers below also fall
        // back to 0.
        B.bHasEnter = true;
        B.EnterX0 = R.Float(*Enter, "x0", 0.f);
        B.EnterY = R.Float(*Enter, "y", 0.f);
        R.Where = Entry;
    }
    const std::string Lift = R.String(E, "lift");
    if (!Lift.empty())
    {
        B.bHasLift = true;
        B.Lift = AVordelDreamScene::ParseColor(Lift);
    }
    B.AnchorX = R.Float(E, "ax", 0.f);
    B.AnchorY = R.Float(E, "eT", 0.f);
    B.RangeX0 = R.Float(E, "cx0", 0.f);
    B.RangeX1 = R.Float(E, "cx1", 0.f);
    B.RangeY0 = R.Float(E, "cy0", 0.f);
    B.RangeY1 = R.Float(E, "cy1", 0.f);
    B.MidX = R.Float(E, "mx", 0.f);
    B.MidY = R.Float(E, "my", 0.f);
    B.Width = R.Double(E, "stripW", 0.0);
    B.Height = R.Double(E, "stripH", 0.0);
    B.Color = AVordelDreamScene::ParseColor(R.String(E, "base"));
    B.Texture = R.String(E, "texture");
}

// Reads one of two layouts. Without cave mode each zone becomes a backdrop through ReadStrip. In
// cave mode the zones give only names and colors, and the backdrops come from "layers", which
// refer to a zone by name.
void ReadBackgrounds(FLevelReader& R, const FJsonValue& Root, FVordelDreamLevel& L)
{
    const FJsonValue* Bg = R.Table(Root, "backgrounds");
    if (!Bg)
    {
        return;
    }
    R.Where = "backgrounds";
    L.StripParallaxX = R.Float(*Bg, "FX", 0.5f);
    L.StripParallaxY = R.Float(*Bg, "FY", 0.6f);
    L.StripFadeX = R.Float(*Bg, "FADE", 150.f);
    L.StripPadY = R.Float(*Bg, "YPAD", 48.f);
    L.StripBlend = R.Float(*Bg, "BLEND", 120.f);
    L.bCaveMode = Str::EqualsIgnoreCase(R.String(*Bg, "mode"), "cave");
    const FJsonValue::FArray& Expose = R.Array(*Bg, "exposeMultiply");
    // All three channels must be numbers; otherwise ExposeColor keeps the value the level started
    // with.
    if (Expose.size() >= 3 && Expose[0].IsNumber() && Expose[1].IsNumber() && Expose[2].IsNumber())
    {
        // Colour numbers are held to 0..255 rather than wrapped.
        auto Channel = [&](size_t I)
        { return static_cast<uint8>(FMath::Clamp(std::trunc(Expose[I].AsNumber()), 0.0, 255.0)); };
        L.ExposeColor = FLinearColor::FromSRGBColor(FColor(Channel(0), Channel(1), Channel(2), 255));
        L.ExposeColor.A = 1.f;
    }
    const FJsonValue::FArray& Zones = R.Array(*Bg, "zones");
    if (!L.bCaveMode)
    {
        for (size_t I = 0; I < Zones.size(); ++I)
        {
            if (R.Entry(Zones[I], "backgrounds.zones", I))
            {
                FVordelDreamBackdrop B;
                ReadStrip(R, Zones[I], B);
                L.Backdrops.push_back(B);
            }
        }
        R.Where.clear();
        return;
    }
    for (size_t I = 0; I < Zones.size(); ++I)
    {
        if (R.Entry(Zones[I], "backgrounds.zones", I))
        {
            // Names and colors are pushed together and must stay parallel, because a layer finds
            // its index in the names and uses it on the colors. A skipped zone adds to neither
            // list.
            L.CaveZoneNames.push_back(R.Name(Zones[I], "id"));
            L.CaveZoneColors.push_back(AVordelDreamScene::ParseColor(R.String(Zones[I], "top")));
        }
    }
    // The zone loop left Where at its last entry, so it is set back before the keys of
    // "backgrounds" are read again.
    R.Where = "backgrounds";
    for (const FJsonValue& Cut : R.Array(*Bg, "cuts"))
    {
        const FJsonValue::FArray& Pair = Cut.AsArray();
        // A pair that is short or holds something other than a number is filled up from 0 and 1,
        // so [0.3] is read as 0.3 and 1.
        auto Number = [&Pair](size_t I, double Default)
        { return Pair.size() > I && Pair[I].IsNumber() ? Pair[I].AsNumber() : Default; };
        L.CaveCuts.emplace_back(Number(0, 0.0), Number(1, 1.0));
    }
    const FJsonValue::FArray& Layers = R.Array(*Bg, "layers");
    for (size_t I = 0; I < Layers.size(); ++I)
    {
        const FJsonValue& E = Layers[I];
        if (!R.Entry(E, "backgrounds.layers", I))
        {
            continue;
        }
        FVordelDreamBackdrop B;
        B.Name = R.Name(E, "image");
        B.Width = R.Double(E, "w", 0.0);
        B.Height = R.Double(E, "h", 0.0);
        B.Texture = R.String(E, "texture");
        B.ZoneIndex = IndexOf(L.CaveZoneNames, R.Name(E, "zone"));
        // The index is raised to 0 before the cast, as a negative one would turn into a huge
        // size_t. The second test then keeps a negative index from taking the color of zone 0.
        if (L.CaveZoneColors.size() > static_cast<size_t>(FMath::Max(B.ZoneIndex, 0)) && B.ZoneIndex >= 0)
        {
            B.Color = L.CaveZoneColors[static_cast<size_t>(B.ZoneIndex)];
        }
        B.Parallax = R.Float(E, "f", 0.f);
        B.Point = R.Point(E);
        const std::string Depth = R.String(E, "depth");
        // "far" gives 0 and "mid" gives 1; everything else, a missing "depth" included, gives 2.
        B.DepthKind = Str::EqualsIgnoreCase(Depth, "far") ? 0 : Str::EqualsIgnoreCase(Depth, "mid") ? 1 : 2;
        L.Backdrops.push_back(B);
    }
}
} // namespace

// Fills the level first and judges it last, so on false the fields hold whatever was read and must
// not be used. The lists are appended to, which is why ReadLevel starts from a fresh level. Error
// is set only on failure.
bool FVordelDreamLevel::Read(const FJsonValue& Root, std::string& Error, const std::string& Source)
{
    FLevelReader R(Source);
    MapWidth = R.Int(Root, "W", 0);
    MapHeight = R.Int(Root, "H", 0);
    TilePixels = R.Float(Root, "tile", 16.f);
    // Has to follow the three reads above and come before the lists: the reach is worked out from
    // those numbers and applies to what is read after this call.
    R.SetReach(MapWidth, MapHeight, TilePixels);
    for (const FJsonValue& Row : R.Array(Root, "solid"))
    {
        // A row that is not a string still takes its place as an empty one. Dropping it would move
        // the rows below up by one and upset the row count checked later.
        SolidRows.push_back(Row.IsString() ? Row.AsString() : std::string());
    }
    ReadSections(R, Root, *this);
    ReadMarkers(R, Root, *this);
    // The objects are kept as raw JSON values here; no field of them is checked or held to the
    // reach.
    ObjectValues = R.Array(Root, "objects");
    if (const FJsonValue* Start = R.Table(Root, "start"))
    {
        R.Where = "start";
        StartPoint = R.Point(*Start);
        R.Where.clear();
    }
    KillY = Root.Find("killY") ? R.Float(Root, "killY", 1e9f) : 1e9f;
    if (const FJsonValue* Layers = R.Table(Root, "layers"))
    {
        TerrainImage = R.String(*Layers, "terrain");
        BackImage = R.String(*Layers, "back");
        FrontImage = R.String(*Layers, "front");
        FrontPiecesImage = R.String(*Layers, "front_pieces");
        LightImage = R.String(*Layers, "light");
        VignetteImage = R.String(*Layers, "vignette");
        FillImage = R.String(*Layers, "fill");
    }
    // Never below 1, even when "fillSets" is missing or empty.
    FillSetCount = FMath::Max(1, Num(R.Array(Root, "fillSets")));
    const FJsonValue::FArray& Ranges = R.Array(Root, "fillRanges");
    for (size_t I = 0; I < Ranges.size(); ++I)
    {
        const FJsonValue& E = Ranges[I];
        if (R.Entry(E, "fillRanges", I))
        {
            FillRanges.push_back(
                {R.Int(E, "x0", 0), R.Int(E, "x1", 0), R.Int(E, "topIndex", 0), R.Int(E, "sideIndex", 0)});
        }
    }
    R.Where.clear();
    const FJsonValue::FArray& Atlas = R.Array(Root, "foregroundAtlas");
    // With fewer than two entries the atlas size keeps its starting value.
    if (Atlas.size() >= 2)
    {
        ForegroundAtlasSize = FVector2D(Atlas[0].AsNumber(), Atlas[1].AsNumber());
    }
    const FJsonValue::FArray& Pieces = R.Array(Root, "foregroundPieces");
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        const FJsonValue& E = Pieces[I];
        if (!R.Entry(E, "foregroundPieces", I))
        {
            continue;
        }
        FVordelDreamForegroundPiece P;
        P.Parallax = R.Float(E, "f", 1.f);
        P.Anchor = FVector2D(R.Float(E, "ax", 0.f), R.Float(E, "ay", 0.f));
        P.Rect = R.Box(E, "x0", "y0", "x1", "y1");
        P.OffsetX = R.Float(E, "u", 0.f);
        ForegroundPieces.push_back(P);
    }
    R.Where.clear();
    ReadBackgrounds(R, Root, *this);
    R.Where.clear();
    if (const FJsonValue* Web = R.Table(Root, "webPlayer"))
    {
        for (const auto& [Key, Value] : Web->AsObject())
        {
            if (Value.IsNumber())
            {
                // Keys are stored in lower case, so a lookup has to use lower case as well. Values
                // that are not numbers are left out without a warning.
                WebPlayerNumbers[Str::ToLower(Key)] = Value.AsNumber();
            }
        }
    }
    // Called ahead of the checks, so the count of unnamed warnings is logged for a rejected level
    // too.
    R.Finish();

    if (!R.BadKey.empty())
    {
        Error = Str::Printf("\"%s\" holds a whole number out of range", R.BadKey.c_str());
        return false;
    }
    if (MapWidth <= 0 || MapHeight <= 0 || MapWidth > MaxMapSide || MapHeight > MaxMapSide)
    {
        Error = Str::Printf("\"W\" %d by \"H\" %d is not a map of 1 to %d cells a side", MapWidth, MapHeight,
                            MaxMapSide);
        return false;
    }
    // Written as a negated comparison so that a NaN, which fails every comparison, is rejected
    // together with zero and negative sizes.
    if (!(TilePixels > 0.f) || !std::isfinite(TilePixels))
    {
        Error = Str::Printf("\"tile\" %g is not above 0", TilePixels);
        return false;
    }
    if (Num(SolidRows) != MapHeight)
    {
        Error = Str::Printf("\"solid\" holds %d rows, \"H\" says %d", Num(SolidRows), MapHeight);
        return false;
    }
    for (const std::string& Row : SolidRows)
    {
        // A short row is only warned about, since IsSolidAt treats its missing cells as open. The
        // loop stops at the first one to keep the log to a single line.
        if (Num(Row) < MapWidth)
        {
            UE_LOG(LogVordel, Warning,
                   "Dream: a \"solid\" row holds %d of %d cells; the missing ones are empty", Num(Row),
                   MapWidth);
            break;
        }
    }
    return true;
}

// Everything outside the map counts as solid, on all four sides. A cell inside the map but past
// the end of a short row is open, and so is any character other than '#'.
bool FVordelDreamLevel::IsSolidAt(int32 Column, int32 Row) const
{
    if (Column < 0 || Row < 0 || Column >= MapWidth || Row >= MapHeight || Row >= Num(SolidRows))
    {
        return true;
    }
    const std::string& Line = SolidRows[static_cast<size_t>(Row)];
    return Column < Num(Line) && Line[static_cast<size_t>(Column)] == '#';
}

// X0 belongs to the range and X1 does not, so with ranges 0 to 10 and 10 to 20 column 10 lies in
// the second. Where ranges overlap, the first in the list wins; -1 means none.
int32 FVordelDreamLevel::FindFillRange(double Column) const
{
    for (int32 I = 0; I < Num(FillRanges); ++I)
    {
        const FVordelDreamFillRange& Range = FillRanges[static_cast<size_t>(I)];
        if (Range.X0 <= Column && Column < Range.X1)
        {
            return I;
        }
    }
    return -1;
}

// Covers the solid cells with few rectangles. Each row is cut into runs, and a run with exactly
// the columns of a rectangle still open above extends it downward. Rows "##.", "##.", "###" give
// two blocks: columns 0 to 1 over rows 0 to 1, and columns 0 to 2 on row 2. Both ends are
// inclusive.
std::vector<FVordelDreamBlockRect> FVordelDreamLevel::MergeBlocks() const
{
    std::vector<FVordelDreamBlockRect> Result;
    std::vector<FVordelDreamBlockRect> Open;
    for (int32 Row = 0; Row < MapHeight; ++Row)
    {
        std::vector<FVordelDreamBlockRect> NextOpen;
        for (int32 Column = 0; Column < MapWidth;)
        {
            if (!IsSolidAt(Column, Row))
            {
                ++Column;
                continue;
            }
            const int32 Range = FindFillRange(Column);
            int32 End = Column;
            // A run also ends where the fill range changes, so no block spans two ranges. Solid
            // columns 0 to 5 with a range starting at 3 become the runs 0 to 2 and 3 to 5.
            while (End + 1 < MapWidth && IsSolidAt(End + 1, Row) && FindFillRange(End + 1) == Range)
            {
                ++End;
            }
            FVordelDreamBlockRect Run{Column, End, Row, Row};
            auto Match = std::find_if(Open.begin(), Open.end(),
                                      [&](const FVordelDreamBlockRect& R)
                                      { return R.X0 == Run.X0 && R.X1 == Run.X1; });
            if (Match != Open.end())
            {
                // The run takes over the top row of the rectangle above, which is then removed
                // from Open. Were it left there, it would also be put out below as a block of its
                // own.
                Run.Y0 = Match->Y0;
                Open.erase(Match);
            }
            NextOpen.push_back(Run);
            Column = End + 1;
        }
        // What is still in Open found no run to continue it in this row, so those rectangles are
        // complete.
        Result.insert(Result.end(), Open.begin(), Open.end());
        Open = std::move(NextOpen);
    }
    // Rectangles that reach the last row have no later row to close them, so they are added here.
    Result.insert(Result.end(), Open.begin(), Open.end());
    return Result;
}

// Parses the text and makes sure the root is an object before ReadLevel looks up keys in it. Both
// early failures return before Level is touched, so the level loaded before stays in place.
bool AVordelDreamScene::LoadLevelText(const std::string& Text, const std::string& Path)
{
    FJsonValue Root;
    std::string ParseError;
    if (!FJson::Parse(Text, Root, ParseError))
    {
        UE_LOG(LogVordel, Error, "Dream: %s: %s; the level is not loaded", Path.c_str(), ParseError.c_str());
        return false;
    }
    if (!Root.IsObject())
    {
        UE_LOG(LogVordel, Error, "Dream: %s: the root is %s, expected an object; the level is not loaded",
               Path.c_str(), FJson::TypeName(Root.Type()));
        return false;
    }
    return ReadLevel(Root, Path);
}

bool AVordelDreamScene::ReadLevel(const FJsonValue& Root, const std::string& Path)
{
    // Replaced as a whole because Read appends to its lists; a second load would otherwise pile up
    // on the first. The former level is gone even if the new one proves unusable.
    Level = FVordelDreamLevel();
    std::string Error;
    if (!Level.Read(Root, Error, Path))
    {
        UE_LOG(LogVordel, Error, "Dream: %s is not a usable level: %s", Path.c_str(), Error.c_str());
        return false;
    }
    return true;
}

// Accepts "#rrggbb", "rgb(r, g, b)" and a bare "r, g, b", each as sRGB bytes turned into a linear
// color with alpha 1. Text with fewer than three parts, the empty string included, gives opaque
// black.
FLinearColor AVordelDreamScene::ParseColor(const std::string& Text)
{
    auto FromBytes = [](int32 R, int32 G, int32 B)
    {
        auto Held = [](int32 V) { return static_cast<uint8>(FMath::Clamp(V, 0, 255)); };
        FLinearColor Color = FLinearColor::FromSRGBColor(FColor(Held(R), Held(G), Held(B), 255));
        Color.A = 1.f;
        return Color;
    };
    if (!Text.empty() && Text[0] == '#' && Text.size() > 6)
    {
        int32 Bytes[3] = {0, 0, 0};
        for (int32 I = 0; I < 3; ++I)
        {
            // Takes two hex digits at positions 1, 3 and 5, so "#ff8000" gives 255, 128 and 0.
            // Characters after the sixth digit are ignored.
            Bytes[I] = static_cast<int32>(std::strtol(Text.substr(1 + 2 * I, 2).c_str(), nullptr, 16));
        }
        return FromBytes(Bytes[0], Bytes[1], Bytes[2]);
    }
    std::string Inner = Text;
    if (Str::StartsWithIgnoreCase(Inner, "rgb("))
    {
        Inner = Inner.substr(4);
    }
    if (!Inner.empty() && Inner.back() == ')')
    {
        Inner.pop_back();
    }
    const std::vector<std::string> Parts = Str::Split(Inner, ",", true);
    if (Parts.size() >= 3)
    {
        return FromBytes(Str::ToInt(Parts[0]), Str::ToInt(Parts[1]), Str::ToInt(Parts[2]));
    }
    return FLinearColor(0, 0, 0, 1);
}

// Gives a value as plain text: null becomes an empty string, strings come without quotes, and
// lists and tables are written as JSON.
std::string AVordelDreamScene::JsonValueToString(const FJsonValue& Value)
{
    switch (Value.Type())
    {
    case EJsonType::Null:
        return {};
    case EJsonType::String:
        return Value.AsString();
    case EJsonType::Bool:
        return Value.AsBool() ? "true" : "false";
    case EJsonType::Number:
    {
        std::string Text = Str::Printf("%.6f", Value.AsNumber());
        // Removes padding zeros but stops at the point, so 2.5 goes from "2.500000" to "2.5" and
        // 100 from "100.000000" to "100." and then "100", its own zeros intact.
        while (!Text.empty() && Text.back() == '0')
        {
            Text.pop_back();
        }
        if (!Text.empty() && Text.back() == '.')
        {
            Text.pop_back();
        }
        // A tiny negative number such as -0.0000001 prints as "-0.000000" and is trimmed to "-0",
        // which is given as "0".
        return Text == "-0" ? "0" : Text;
    }
    default:
        return FJson::Write(Value, false);
    }
}
