/*
 * Builds two plot-file test fixtures: a fully populated PlotDocument and a byte stream laid out by
 * hand for a given file version. RichPlotDocument takes its item kinds from RichItemTypes and
 * prepares each item through InitPlotItem, FillItem and AddStartRecords. It then adds derived
 * items that point back at earlier item indices, and fills every other document section with
 * values that differ from their defaults. HandLaidPlotFile writes the settings header, the word,
 * flag and real arrays produced by HandWord, HandFlag and HandReal, six item sections built with
 * ItemBytes and ItemSection, and then the trailing sections in a fixed order, some of them only
 * from certain versions on. Every integer helper writes little-endian, and every real takes ten
 * bytes.
 */
#include "tests/document/core/plot_file_fixtures.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "document/core/record_codec.h"
#include "formula/core/constants.h"
#include "shell/core/counted_text.h"

namespace marlith::test {

namespace {

// Copies the value into a buffer of its own size and writes only the first ten of those bytes at
// the offset, ten bytes being the width of every real in the file layout; the caller must have at
// least ten bytes free at that offset.
void PutReal(Bytes& b, std::size_t at, Real v) {
    unsigned char raw[sizeof(Real)] = {};
    std::memcpy(raw, &v, sizeof v);
    std::memcpy(b.data() + at, raw, 10);
}

// ---------------------------------------------------------------- the rich document

void SetTexts(PlotItem& item, std::initializer_list<const char*> texts) {
    // Assigns the given texts to Texts slots 0, 1, 2 and so on in order, and leaves the slots
    // after the last given text as InitPlotItem set them.
    int k = 0;
    for (const char* t : texts) item.Texts[std::size_t(k++)] = t;
}

std::unique_ptr<InitialPoint> StartRecord(std::int16_t kind, Vec3 start, Real t0, Real end, std::int16_t colour) {
    auto p = std::make_unique<InitialPoint>();
    // Kinds whose hundreds digit is 3 get selector 2 and all others get kNoSelector: 310 % 1000 /
    // 100 is 3, so it gets 2, while 210 gives 2 and falls back to kNoSelector.
    InitInitialPoint(*p, kind, 0, 1, kind % 1000 / 100 == 3 ? 2 : kNoSelector, 2, 0, 1);
    p->Start = start;
    p->T0 = t0;
    p->End = end;
    p->Step = 0.05L;
    p->Pen = ItemPen{colour, 1, 0};
    return p;
}

// The texts each kind compiles (see document/core/item_compile.h), with parameters in use.
void FillItem(PlotItem& it, int type, int dimension) {
    // One case per item kind, giving texts that use the parameters A to D so that parameter
    // references survive. Kinds 213 and 317 and unknown kinds keep what InitPlotItem set, and 219
    // only turns on Option8.
    switch (type) {
        case 201: SetTexts(it, {"", "A*sin(x)+sq(x)", "", "", "", "", "-3;3"}); break;
        case 202: SetTexts(it, {"", "", "1+B*cos(t)", "", "", "", "0;6.2832"}); break;
        case 203: SetTexts(it, {"cos(t)", "sin(2t)", "", "", "", "", "0;6.2832"}); break;
        case 204:
            SetTexts(it, {"", "", "x^2+y^2-C", "y>0"});
            it.HasCondition = 1;
            it.SubKind = 1;
            it.Opt58 = 1;  // as every implicit item read from a file
            break;
        case 205: SetTexts(it, {"0", "0", "2", "A"}); break;
        case 206: SetTexts(it, {"0", "x", "exp(-x^2)", "", "", "", "-2;2"}); break;
        case 207: SetTexts(it, {"1", "0.5", "t", "", "", "", "0;12"}); break;
        case 208: SetTexts(it, {"1", "-1", "B"}); break;
        case 209: SetTexts(it, {"1.5", "A"}); it.SubKind = 5; break;
        case 210: SetTexts(it, {"y", "-x-D*y"}); break;
        case 211: SetTexts(it, {"", "", "x-y"}); break;
        case 212: SetTexts(it, {"x+1", "x*y/2"}); break;
        case 213: break;
        // Count36 matches the four numbers in the list text.
        case 215: SetTexts(it, {"", "", "", "1 2 3.5 -4"}); it.Count36 = 4; break;
        case 218: SetTexts(it, {"n", "1/n^2"}); it.MeshT = 1; it.MeshU = 20; break;
        case 219: it.Option8 = 1; break;
        case 220: SetTexts(it, {"", "", "-xdot(0)"}); it.Order = 2; break;
        case 225: SetTexts(it, {"1/(1+s^2)", "", "", "", "0,0", "1,0"}); break;
        case 226: SetTexts(it, {"0", "0", "1"}); break;
        case 301: SetTexts(it, {"", "", "sin(x)*cos(y)*A"}); break;
        case 302: SetTexts(it, {"", "", "r^2/4"}); break;
        case 303: SetTexts(it, {"cos(t)*(2+cos(u))", "sin(t)*(2+cos(u))", "sin(u)"}); break;
        case 304: SetTexts(it, {"cos(t)", "sin(t)", "t/4", "", "0;6.2832"}); break;
        case 305:
            SetTexts(it, {"", "", "", "x^2+y^2+z^2-B"});
            it.Opt58 = 1;
            break;
        case 306: SetTexts(it, {"cos(t)", "sin(t)", "0", "0.2"}); break;
        case 307:
            SetTexts(it, {"", "1+x^2/4", "", "", "", "", "0;2"});
            it.SubKind = 201;
            it.MeshT = 8;
            break;
        case 308: SetTexts(it, {"0", "0", "0", "1", "1", "A"}); break;
        case 309: SetTexts(it, {"1", "2", "3"}); break;
        case 310: SetTexts(it, {"y", "-x", "z/3"}); break;
        case 312: SetTexts(it, {"x/2", "y+1", "z"}); break;
        case 315: SetTexts(it, {"t", "u", "1-t-u", "1,1,1"}); break;
        case 316: SetTexts(it, {"2", "t", "u"}); break;
        case 317: break;
        case 325: SetTexts(it, {"1", "0.5", "", "", "1,0,0", "0,1,0", "0,0,1"}); break;
        case 401: SetTexts(it, {"z^2+A"}); break;
        case 402: SetTexts(it, {"x^2-y^2", "2*x*y"}); break;
        case 403: SetTexts(it, {"x+y", "x-y", "z"}); break;
        default: break;
    }
    (void)dimension;
}

// Builds a fresh chain for the given kind and always assigns it to SubCurves, so kinds without a
// case end up with an empty chain.
void AddStartRecords(PlotItem& it, int type) {
    InitialPointChain chain;
    auto push = [&chain](std::unique_ptr<InitialPoint> p) { PushInitialPoint(chain, std::move(p)); };
    switch (type) {
        case 210:
        case 310: {
            push(StartRecord(std::int16_t(type), Vec3(1, 0, 0), 0, 6.25L, 4));
            auto f = StartRecord(std::int16_t(type + kFormulaStartKind), Vec3(0, 1, 0), 0.5L, 8, 7);
            // The texts of a formula start record have to be allocated before the four
            // dereferencing writes below.
            AllocInitialPointTexts(*f);
            *f->Texts[0] = "A";
            *f->Texts[1] = "B/2";
            *f->Texts[2] = "0";
            *f->Texts[3] = "0.5";
            push(std::move(f));
            break;
        }
        case 211: push(StartRecord(211, Vec3(-1, 0.5L, 0), -1, 3, 9)); break;
        case 212:
        case 312: {
            auto p = StartRecord(std::int16_t(type), Vec3(0.25L, 0.5L, 0), 0, 40, 12);
            p->Letter = 3;
            p->LetterValue = 1.75L;
            push(std::move(p));
            break;
        }
        case 220: {
            auto p = StartRecord(220, Vec3(0, 0, 0), 0, 10, 2);
            p->Letter = 2;
            p->Texts[0] = std::string("1;0;");
            push(std::move(p));
            break;
        }
        // Two formula start records, with body indices 0 and 1 and colours 5 and 6, whose
        // allocated texts are left empty.
        case 219:
            for (int body = 0; body < 2; ++body) {
                auto p = StartRecord(std::int16_t(219 + kFormulaStartKind), Vec3(body, 0, 0), 0, 20, std::int16_t(5 + body));
                AllocInitialPointTexts(*p);
                push(std::move(p));
            }
            break;
        default: break;
    }
    // Moving the chain in replaces any sub-curves the item already had.
    it.SubCurves = std::move(chain);
}

// The box spans one unit right of and half a unit below the anchor point, so x = 1, y = 2 gives a
// right edge of 2 and a bottom of 1.5.
TextLabel Label(const char* text, std::int16_t anchor, Real x, Real y, std::uint8_t inUse) {
    TextLabel l;
    l.text = text;
    l.anchor = anchor;
    l.x = x;
    l.y = y;
    l.boxRight = x + 1;
    l.boxBottom = y - 0.5L;
    l.colour = 0x00336699;
    l.font = DefaultLogFont(4, 96);
    l.sizeField = 12;
    l.inUse = inUse;
    return l;
}

}  // namespace

// The last kind repeats an earlier one (309 in 3D, 209 in 2D), so a kind appears twice; the lists
// hold 16 and 23 entries.
std::vector<int> RichItemTypes(int dimension) {
    if (dimension == 3)
        return {301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 315, 316, 317, 325, 309};
    return {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 215,
            218, 219, 220, 225, 226, 401, 402, 403, 209};
}

// Item n of the typed list gets the kind types[n]. The derived items follow at indices typed
// onward, and their parent numbers are indices into this same items vector.
PlotDocument RichPlotDocument(int dimension, bool complexPlane, const std::vector<std::uint8_t>& pictureBytes) {
    PlotDocument doc;
    doc.header.fileKind = FileKindOf(dimension);
    doc.header.version = kProgramVersion;
    doc.header.left = 40;
    doc.header.top = 60;
    doc.header.width = 640;
    doc.header.height = 480;
    doc.header.palette[20] = 0x00123456;
    doc.complexPlane = complexPlane;
    doc.settings = DefaultPlotFileSettings(complexPlane);
    doc.settings.words[kWordDecimals] = 4;
    doc.settings.words[kWordFieldWidth] = 9;
    doc.settings.words[kWordRegionOption] = 1;
    doc.settings.flags[14] = 3;  // reserved values the window keeps
    doc.settings.reals[23] = 2.5L;
    doc.settings.reals[kRealCentreX] = 0.75L;
    doc.settings.sliderUnits[3] = 250;
    doc.settings.pageSteps[3] = 25;

    std::vector<int> types = RichItemTypes(dimension);
    const int typed = int(types.size());
    // Derived items after their parents.
    struct Derived { int type, derivation, parent, parent2; };
    // Each entry gives kind, derivation number, first parent and second parent, with -1 meaning
    // none. In 2D, {209, 125, 4, 1} derives a point from items 4 (kind 205) and 1 (kind 202).
    std::vector<Derived> derived;
    if (dimension == 3) {
        derived = {{304, 190, 3, -1}, {304, 81, 0, -1}, {315, 77, 0, -1}};
    } else {
        derived = {{201, 68, 0, -1}, {201, 111, 0, -1}, {209, 125, 4, 1}, {203, 76, 2, -1}, {206, 73, 0, 1},
                   {201, 180, 1, -1}};
    }
    // 23 + 6 = 29 items in 2D and 16 + 3 = 19 in 3D; names and group flags get one entry per item.
    const int count = typed + int(derived.size());
    doc.items.resize(std::size_t(count));
    doc.names.assign(std::size_t(count), std::string());
    doc.group.assign(std::size_t(count), 0);
    for (int n = 0; n < typed; ++n) {
        PlotItem& it = doc.items[std::size_t(n)];
        // Pen colours cycle through 1 to 20 with the index, so item 0 has colour 1 and item 20
        // wraps back to 1.
        InitPlotItem(it, types[std::size_t(n)], 1 + n % 20, 50);
        FillItem(it, types[std::size_t(n)], dimension);
        AddStartRecords(it, it.Type);
        it.RangeFrom = Complex(-2, -1);
        it.RangeTo = Complex(2, 1);
        // Values[4] differs for every item (item 3 gets 1), so a swap of items would show up.
        it.Values[4] = Real(n) / 3;
        if (IsPolynomialItem(it))
            for (std::size_t k = 0; k < kPolynomialPoints; ++k) it.Points[k] = Vec3(Real(k) - 4, Real(k * k) / 8, 0);
        // Fills slots 60 to 61, 24 to 25 and 72 to 73 for b = 0 and 1; slot 24 holds 1000 and slot
        // 25 holds 1, and the last triple carries a tiny irrational z so that full precision is
        // checked.
        if (it.Type == kItemOrbital)
            for (std::size_t b = 0; b < 2; ++b) {
                it.Points[60 + b] = Vec3(Real(b), 0, 0);
                it.Points[24 + b] = Vec3(b == 0 ? 1000 : 1, 0, 0);
                it.Points[72 + b] = Vec3(0, b == 0 ? 0 : 1 / 3.0L, -std::sqrt(2.0L) * 1e-7L);
            }
    }
    // Derived items all get colour 3, and Count36 is 1 only for derivation 190.
    for (std::size_t k = 0; k < derived.size(); ++k) {
        PlotItem& it = doc.items[std::size_t(typed) + k];
        InitPlotItem(it, derived[k].type, 3, 50);
        it.Derivation = std::int16_t(derived[k].derivation);
        it.Parent = std::int16_t(derived[k].parent);
        it.Parent2 = std::int16_t(derived[k].parent2);
        it.Count36 = derived[k].derivation == 190 ? 1 : 0;
        FillItem(it, derived[k].type, dimension);
    }
    doc.names[0] = "onda";
    doc.names[3] = "c\xEDrculo";  // Windows-1252 i acute
    doc.names[std::size_t(count - 1)] = "abcdefghijklmnopqrst";  // the longest a name may be
    doc.group[1] = doc.group[2] = 1;
    // Items 0 and 2 each receive their own two-record chain, kind 5 followed by kind 7; every
    // iteration allocates new records, so no record is shared.
    for (PlotItem* it : {&doc.items[0], &doc.items[2]}) {
        const Real a[] = {1.25L, 0, 0, 0};
        const Real b[] = {-0.5L, 2, 3.5L, 4};
        DataRecordChain chain(new DataRecord);
        chain->Kind = 5;
        chain->Values = {a[0], a[1], a[2], a[3]};
        chain->Name = "cero";
        chain->Count = 1;
        chain->Next = new DataRecord;
        chain->Next->Kind = 7;
        chain->Next->Values = {b[0], b[1], b[2], b[3]};
        chain->Next->Name = "longitud de arco";
        chain->Next->Count = 4;
        it->DataRecords = std::move(chain);
    }

    doc.axisNames = {"t", "u", "v"};
    // A fixed salt keeps the stored password bytes the same on every run.
    doc.protection.SetPasswordWithSalt("clave", "0123456789ab");
    doc.protection.SetAuthorTexts("Ana", "2024", "ana@example.org", "example.org");
    doc.protection.ApplyLoadedFlags(kProtectSaving | kShowAuthor);
    // Starts from the default parameter table and then overrides a few entries. Entry 1 gets an
    // imaginary part only on the complex plane, so a real-plane document keeps it zero.
    ParamTable params(complexPlane);
    doc.paramLower = params.lower;
    doc.paramValues = params.values;
    doc.paramUpper = params.upper;
    doc.paramValues[1] = Complex(1.5L, complexPlane ? 0.5L : 0);
    doc.paramValues[2] = Complex(-2, 0);
    doc.paramValues[3] = Complex(1, 0);
    doc.paramValues[4] = Complex(0.25L, 0);
    doc.paramLower[1] = Complex(-3, 0);
    doc.paramUpper[1] = Complex(3, 0);
    doc.userFunctions = {{"x^2", "sq", 1}, {"x*y+1", "fxy", 2}};

    doc.textLabels = {Label("hola", kAnchorFigure, 1, 2, 1), Label("punto", 8, 0.25L, 0.5L, 1),
                      Label("marco", kAnchorFrame, -1, 1, 1)};
    // Numbers the labels after the list is complete; the figure, point and frame anchors each
    // occur once.
    NumberLabels(doc.textLabels, 0);
    TextLabel evaluated = Label("", kAnchorFigure, -2, 3, 1);
    // A single evaluated label with an empty text, tied through evaluatedText to the evaluated
    // text below.
    evaluated.evaluatedText = 1000;
    doc.evaluatedLabels = {evaluated};
    EvaluatedText e = InitEvaluatedText();
    e.texts = {"A", "B*2", "", "valores"};
    e.show = {1, 1, 0, 1, 0};
    e.shownLines = 2;
    e.decimals = {2, 3, 3};
    doc.evaluatedTexts = {e};
    PictureRecord picture;
    picture.metafile = pictureBytes;
    picture.anchor = 0;
    picture.transparent = 0;
    picture.rect = ViewBox2D(-1, 1, -0.5L, 0.5L);
    doc.pictures = {picture};
    doc.equationLabels = {Label("y = A sin x", kAnchorFigure, -4, 4, 1), Label("r", kAnchorFigure, -4, 3.5L, 0)};
    NumberLabels(doc.equationLabels, 0);
    doc.mapGrid.RectXLow = -3;
    doc.mapGrid.LineCounts = {6, 7, 8, 9};

    ShadeRecord above;
    above.Curve = 0;
    above.Bound = kShadeAbove;
    // Evaluates to 460 (1 + 9 + 450).
    above.Packed = 1 + 9 * 1 + 225 * 2;
    above.IntervalOnly = 1;
    above.Left = -1;
    above.Right = 1.5L;
    above.Colour = 6;
    // Starts as a copy of above, so the interval Left and Right values carry over while bound,
    // packing, interval flag and colour change.
    ShadeRecord between = above;
    between.Bound = 1;
    between.Packed = 4;
    between.IntervalOnly = 0;
    between.Colour = 9;
    // Stored in the opposite order to their construction, so a reader that sorts or reorders them
    // would be caught.
    doc.shades = {between, above};
    RegionRecord region;
    region.Members = {3};
    region.Senses = {1};
    region.Pen = ItemPen{11, 1, 0};
    // Two members with opposite senses and hidden, placed before the single-member region.
    RegionRecord both = region;
    both.Members = {3, 1};
    both.Senses = {0, 1};
    both.Shown = 0;
    doc.regions = {both, region};
    // A start record with colour and width, then two points, only the second of which has its flag
    // set.
    doc.sketch = {SketchStartRecord(0x00FF0000, 2, 0), SketchPointRecord(Vec2(0, 0), false),
                  SketchPointRecord(Vec2(1, 0.5L), true)};
    doc.hasNotebook = true;
    doc.notebook = "apuntes\r\nsegunda l\xEDnea";
    doc.backgroundName = "fondo.bmp";
    return doc;
}

// ---------------------------------------------------------------- the hand-laid file

std::int16_t HandWord(int at) {
    // Returns the 16-bit word stored at each even byte offset of the 160-byte word block; offsets
    // without a case stay 0. The version notes give the first file version that reads a word.
    switch (at) {
        case 0: return 4;
        case 2: return 401;
        case 4: return 1;
        case 6: return 0;     // first level option; files before 13 read 1
        case 8: return 2;
        case 10: return 3;
        case 12: return 9;
        case 14: return 6;
        case 16: return 2;
        // The item count minus one, so with six hand-laid items this must agree with
        // HandFileFacts::kItemCount.
        case 18: return HandFileFacts::kItemCount - 1;
        case 20: return 100;
        case 22: return 3;
        case 24: return 60;
        case 26: return 8;
        case 28: return 31;
        case 30: return 1;
        case 32: return 3;
        case 34: return 8;
        case 36: return 12;
        case 38: return 30;
        case 40: return 1;
        case 42: return 2;
        case 44: return 1;
        case 46: return 7;    // second level option; from 13
        case 48: return 11;   // y tick length; from 41
        case 50: return 5;
        case 52: return 1;
        case 54: return 3;
        case 56: return 1;
        case 58: return 137;
        case 76: return 2;
        case 78: return 112;
        case 80: return 12;
        case 82: return 20;
        case 88: return 892;
        case 90: return -1;
        case 92: return 40;
        case 96: return 37;   // suffix; from 18
        case 98: return 1;
        case 102: return 1;   // log mode; from 33
        case 104: return 2;
        case 106: return 16;  // open windows; from 25
        case 108: return 1;
        case 110: return 2;
        case 112: return 3;   // from 25
        case 114: return 16;  // 114..140 from 42
        case 116: return 2;
        case 118: return 1;
        case 120: return 1;
        case 122: return 3;
        case 124: return 0;
        case 126: return 21;
        case 128: return 10;
        case 130: return 25;
        case 132: return 1;
        case 134: return 2;
        case 136: return 3;
        case 138: return 4;
        case 140: return 5;
        case 142: return 1;
        case 144: return 1;
        case 146: return 2;
        default: return 0;
    }
}

// One byte per flag in the 50-byte block: 1 for the listed flags and for all of 22 to 46, 7, 8 and
// 9 for flags 14 to 16, and 0 everywhere else.
std::uint8_t HandFlag(int at) {
    switch (at) {
        case 3:
        case 4:
        case 5:
        case 6:  // from 16
        case 10:
        case 11:
        case 12:  // real plane
        case 19:
        case 20:
        case 47: return 1;
        case 14: return 7;
        case 15: return 8;
        case 16: return 9;
        default: return at >= 22 && at <= 46 ? 1 : 0;
    }
}

// The value for each of the 80 ten-byte real slots; slots without a case stay 0.
Real HandReal(int slot) {
    switch (slot) {
        case 0: return 0.5L;
        case 1: return -0.25L;
        case 2: return 6;
        case 3: return -6;
        case 4: return 6;
        case 5: return -5;
        case 6: return 5;
        case 7: return 1.5L;
        case 8: return 1;
        case 9: return 0.5L;
        case 11: return 30;
        case 12: return 40;
        case 13: return 20;
        case 20: return 0.7L;
        case 21: return 0.1L;
        case 22: return 5;
        case 23: return 3.25L;
        case 24: return Pi / 30;
        case 25: return 1.2L;
        case 35: return 500;
        case 36: return 0.1L;
        case 37: return 2000;
        case 38: return 300;
        case 39: return 100;
        case 41: return 1;
        case 45: return 2;
        case 46: return 200;
        case 48: return 1;
        case 49: return 50;
        case 51: return 1;
        case 52: return 60;
        case 56:
        case 57:
        case 58: return 2;
        case 59: return 1;  // 59..61 from 19
        case 60: return 2;
        case 61: return 4;
        default: return 0;
    }
}

namespace {

// A 547-byte item record with the fields the hand-laid file sets.
struct ItemBytes {
    // Starts all-zero at the record size and writes only the fields shown.
    Bytes b = Bytes(kPlotItemRecordBytes, 0);
    explicit ItemBytes(int type, int colour) {
        Put16(b, 0, type);
        // Offsets 4 and 6 hold -1 in a fresh record, and items 3 and 4 below overwrite offsets 2
        // and 4 with a derivation number and parent 0.
        Put16(b, 4, -1);
        Put16(b, 6, -1);
        Put16(b, 12, 1);    // StepDivisor
        b[48] = 1;          // Shown
        PutReal(b, 61, static_cast<Real>(0.2));  // FieldScale
        // The colour word may carry 1000 on top, as item 0 does for group membership.
        Put16(b, 461, colour);
        Put16(b, 463, 1);   // pen width
    }
};

// A 16-bit length that counts the terminating zero, followed by the text and the zero: "x" becomes
// 02 00 'x' 00 and "" becomes 01 00 00.
void PutCounted(Bytes& out, const std::string& text) {
    const std::size_t n = text.size() + 1;
    out.push_back(std::uint8_t(n & 0xFF));
    out.push_back(std::uint8_t(n >> 8));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A zero-filled field of exactly size bytes that keeps its last byte zero, so "fondo.bmp" in 256
// bytes is 9 text bytes followed by 247 zeros; size must be at least 1.
void PutField(Bytes& out, const std::string& text, std::size_t size) {
    Bytes f(size, 0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), size - 1));
    out.insert(out.end(), f.begin(), f.end());
}

void Append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
void Append16(Bytes& out, int v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}
// Writes the low 32 bits, least significant byte first.
void Append32(Bytes& out, std::int64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}
// Goes through a ten-byte buffer so that PutReal always has its ten bytes to write into.
void AppendReal(Bytes& out, Real v) {
    Bytes r(10, 0);
    PutReal(r, 0, v);
    Append(out, r);
}

// Lays out one item in the order record, sub-curve block, data block, texts, name; the subCurves
// and data arguments must already begin with their 16-bit counts.
void ItemSection(Bytes& out, const ItemBytes& record, const Bytes& subCurves, const Bytes& data,
                 std::initializer_list<const char*> texts, const std::string& name) {
    Append(out, record.b);
    Append(out, subCurves);
    Append(out, data);
    int k = 0;
    for (const char* t : texts) {
        PutCounted(out, t);
        ++k;
    }
    // Pads with empty counted strings up to kItemTextCount texts, so callers give only the leading
    // texts.
    for (; k < kItemTextCount; ++k) PutCounted(out, "");
    PutField(out, name, kItemNameBytes);
}

}  // namespace

// The blocks follow one another with no offsets, so any block that is gated by version changes the
// position of everything after it. Blocks readable only from a later version are left out for
// files older than that.
Bytes HandLaidPlotFile(int version) {
    Bytes out;
    {
        SettingsBlock header;
        header.fileKind = kFileKind2D;
        header.version = version;
        header.left = 30;
        header.top = 50;
        header.width = 600;
        header.height = 450;
        ByteWriter w;
        WriteSettingsBlock(w, header);
        // The header block starts the stream, and everything after it is appended.
        out = w.data();
    }
    // 80 words, 50 flags and 80 ten-byte reals, filled from HandWord, HandFlag and HandReal.
    Bytes words(160, 0), flags(50, 0), reals(800, 0);
    for (int at = 0; at < 160; at += 2) Put16(words, std::size_t(at), HandWord(at));
    for (int at = 0; at < 50; ++at) flags[std::size_t(at)] = HandFlag(at);
    for (int slot = 0; slot < 80; ++slot) PutReal(reals, std::size_t(slot) * 10, HandReal(slot));
    Append(out, words);
    Append(out, flags);
    Append(out, reals);
    // From version 32 on, two arrays of 40 32-bit values follow: 150 to 189, then 15 repeated.
    if (version >= 32) {
        for (int k = 0; k < 40; ++k) Append32(out, 150 + k);
        for (int k = 0; k < 40; ++k) Append32(out, 15);
    }

    // A zero 16-bit count, for an empty sub-curve or data block.
    const Bytes none{0, 0};
    // 0: explicit curve, member of the group (colour + 1000), one data record, named.
    {
        // Colour 3 plus 1000, which marks group membership.
        ItemBytes r(201, 1003);
        PutReal(r.b, 121, -3);  // RangeFrom.re
        PutReal(r.b, 141, 3);   // RangeTo.re
        // Count 1 followed by one record with kind 5 at 0, value 1.25 at 2, name "cero" at 42 and
        // count 1 at 72, the same values as the first data record of the rich document.
        Bytes data{1, 0};
        Bytes rec(kDataRecordBytes, 0);
        Put16(rec, 0, 5);
        PutReal(rec, 2, 1.25L);
        std::memcpy(rec.data() + 42, "cero", 4);
        Put16(rec, 72, 1);
        Append(data, rec);
        ItemSection(out, r, none, data, {"", "A*sin(x)", "", "", "", "", "-3;3"}, "onda");
    }
    // 1: implicit curve with a restriction; its old shading: sense + (SubKind 1), colour 9.
    {
        // SubKind 1 and ToolState 9 together make up the old shading of this item.
        ItemBytes r(204, 2);
        Put16(r.b, 24, 1);   // SubKind
        Put16(r.b, 26, 9);   // ToolState
        r.b[50] = 1;         // HasCondition
        r.b[58] = 1;         // Opt58 (the reader sets it on every implicit item)
        ItemSection(out, r, none, none, {"", "", "x^2+y^2-1", "y>0"}, "");
    }
    // 2: dx/dt with one plain start record.
    {
        ItemBytes r(210, 4);
        // Count 1 followed by one start record laid out at the offsets noted beside each field.
        Bytes sub{1, 0};
        Bytes rec(kInitialPointRecordBytes, 0);
        PutReal(rec, 0, 1);       // start x
        Put16(rec, 30, 210);      // kind
        rec[32] = 1;              // fresh
        PutReal(rec, 43, 6.25L);  // end
        Put16(rec, 53, 2);        // method
        Put16(rec, 79, 4);        // pen colour
        Put16(rec, 81, 1);        // pen width
        // All three selector words are -1.
        Put16(rec, 85, -1);       // selectors
        Put16(rec, 87, -1);
        Put16(rec, 89, -1);
        Append(sub, rec);
        ItemSection(out, r, sub, none, {"y", "-x"}, "");
    }
    // 3: Taylor approximation of a parametric curve with an arrow at r9.
    {
        ItemBytes r(203, 5);
        // Derivation 76 with parent item 0.
        Put16(r.b, 2, 76);
        Put16(r.b, 4, 0);
        r.b[58] = 1;
        PutReal(r.b, 121, -1);
        PutReal(r.b, 141, 2);
        // Slot 9 of the ten-byte real array that starts at 281, since 281 + 9 * 10 = 371.
        PutReal(r.b, 281 + 90, 0.75L);  // r9
        ItemSection(out, r, none, none, {"cos(t)", "sin(t)", "", "", "", "0.75", "-1;2"}, "");
    }
    // 4: integral curve over the letter B.
    {
        ItemBytes r(206, 6);
        Put16(r.b, 2, 73);
        Put16(r.b, 4, 0);
        Put16(r.b, 24, 2);
        ItemSection(out, r, none, none, {"2", "x", "cos(x)"}, "");
    }
    // 5: point with the option bytes of the files before 30 (XY / RT, hollow).
    {
        ItemBytes r(209, 7);
        r.b[49] = 1;  // Hollow
        r.b[56] = 1;  // Opt56
        r.b[57] = 1;  // Opt57
        r.b[59] = 1;  // Opt59
        ItemSection(out, r, none, none, {"1", "2"}, "");
    }

    for (const char* axis : {"x", "y", "z"}) PutCounted(out, axis);
    // Three arrays of 27 reals: the first all -10, the third all 10, and the middle one zero
    // except entries 1, 2 and 5, which hold 1.5, 0.5 and e.
    for (int array = 0; array < 3; ++array)
        for (int k = 0; k < 27; ++k)
            AppendReal(out, array == 0 ? -10 : array == 2 ? 10 : k == 1 ? 1.5L : k == 2 ? 0.5L : k == 5 ? EulerNumber : 0);
    // 51 zero bytes, then the user-function count 1.
    Append(out, Bytes(51, 0));
    Append16(out, 1);
    // Up to version 50 the expression field is 61 bytes, after that 256; the name field is 10
    // bytes in both cases.
    if (version <= 50) {
        PutField(out, "x^2", 61);
        PutField(out, "sq", 10);
    } else {
        PutField(out, "x^2", 256);
        PutField(out, "sq", 10);
    }
    Append16(out, 1);
    Append32(out, 0);
    {
        ByteWriter w;
        TextLabel l;
        l.text = "hola";
        l.x = 1;
        l.y = 2;
        l.inUse = 1;
        // Labels go through WriteLabels, so their layout follows whatever the writer produces.
        WriteLabels(w, LabelList{l});
        Append(out, w.data());
    }
    // A zero count, so no pictures follow.
    Append16(out, 0);  // pictures
    {
        ByteWriter w;
        TextLabel l;
        l.text = "eq";
        l.inUse = 0;
        WriteLabels(w, LabelList{l});
        Append(out, w.data());
    }
    // From version 54 on: eight reals, four 16-bit counts and one byte.
    if (version >= 54) {
        for (Real v : {-4.0L, 4.0L, -4.0L, 4.0L, 0.0L, 4.0L, 0.0L, Pi}) AppendReal(out, v);
        for (int c : {8, 8, 8, 12}) Append16(out, c);
        out.push_back(1);
    }
    {
        // One shade of 37 bytes: words at 0, 2 and 4, a byte at 6, reals -1 and 1 at 7 and 17,
        // colour 6 at 27, and zeros to the end.
        Append16(out, 1);
        Bytes s(37, 0);
        Put16(s, 0, 0);
        Put16(s, 2, -1);
        Put16(s, 4, HandFileFacts::kPackedShade);
        s[6] = 1;
        PutReal(s, 7, -1);
        PutReal(s, 17, 1);
        Put16(s, 27, 6);
        Append(out, s);
    }
    // From version 47 on: one region with one member, the implicit item, with sense and shown
    // bytes followed by the three words 9, 1 and 0.
    if (version >= 47) {
        Append16(out, 1);
        Append16(out, 1);
        Append16(out, HandFileFacts::kImplicit);
        out.push_back(1);  // sense
        out.push_back(1);  // shown
        for (int v : {9, 1, 0}) Append16(out, v);
    }
    if (version >= 24) {
        // The 32-bit count 3 covers the start record and both points.
        Append32(out, 3);
        Bytes start(26, 0);
        Put32(start, 0, 0x00FF0000);
        Put16(start, 4, 2);
        Append(out, start);
        // Point k has both reals equal to k and the word k at offset 20.
        for (int k = 1; k <= 2; ++k) {
            Bytes p(26, 0);
            PutReal(p, 0, k);
            PutReal(p, 10, k);
            Put16(p, 20, k);
            Append(out, p);
        }
    }
    // The notebook text as a counted string, then the background name in a 256-byte field.
    PutCounted(out, "apuntes");
    PutField(out, "fondo.bmp", 256);
    return out;
}

}  // namespace marlith::test
