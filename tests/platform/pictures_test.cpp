// Loading pictures: their kind by content, transparency, tiles, bad files.
#include <fcntl.h>
#include <unistd.h>

#include "tests/platform/platform_fixture.h"
#include "tests/support/allocation_faults.h"

namespace {

using PicturesTest = PlatformTest;

// Colours are 0xAARRGGBB. NEAR_BLACK is one step above black in each channel, so a strip holding
// both shows whether exactly black, and not merely dark, is see-through.
constexpr uint32_t RED = 0xFFFF0000, NEAR_BLACK = 0xFF010101, BLACK = 0xFF000000;
// Its three channels differ and none is 0, so a pixel showing the backdrop cannot be mistaken for
// drawn black, nor for a swap of channels.
const Rgb BACKDROP{40, 80, 120};

void PaintBackdrop() { DrawRect(0, 0, 64, 64, MakeColor(BACKDROP.r, BACKDROP.g, BACKDROP.b), 1); }

// Drops the alpha byte: 0xFFFF0000 becomes {255, 0, 0}.
Rgb Of(uint32_t c) {
    return Rgb{static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
               static_cast<int>(c & 255)};
}

// Draws a 4 × 1 picture of these pixels over the backdrop at (10, 10) and
// reads the four back.
std::vector<Rgb> DrawnStrip(const char* name, PictureFormat format, const std::vector<uint32_t>& row) {
    ClearScreen();
    PaintBackdrop();
    // The path WritePicture returns is a temporary that lives to the end of this statement, so its
    // c_str() stays valid throughout the load.
    const ImageHandle h =
        LoadImageFile(WritePicture(name, format, 4, 1, [row](int x, int) { return row[x]; }).c_str(), 0);
    // An EXPECT, since GoogleTest's ASSERT macros return nothing and cannot stand in a function
    // that returns a value. After a failed load the strip is still read and the caller's colour
    // checks run too.
    EXPECT_NE(h, NO_IMAGE) << name;
    DrawImage(10, 10, h, 1);
    // Frame copies the screen when it is constructed, so it must come after the draw.
    Frame f;
    return {f.At(10, 10), f.At(11, 10), f.At(12, 10), f.At(13, 10)};
}

TEST_F(PicturesTest, BlackIsSeeThroughInPicturesWithoutAlpha) {
    struct Case {
        const char* name;
        PictureFormat format;
    } cases[] = {{"strip24.bmp", PictureFormat::Bmp24},
                 {"strip8.bmp", PictureFormat::Bmp8},
                 {"strip8-rle.bmp", PictureFormat::Bmp8Rle},
                 {"strip-rgb.png", PictureFormat::PngRgb}};
    // Black inside the row, and black alone in the first column.
    const std::vector<uint32_t> rows[] = {{RED, BLACK, NEAR_BLACK, RED}, {BLACK, RED, NEAR_BLACK, RED}};
    for (const Case& c : cases) {
        for (const auto& row : rows) {
            // The second row overwrites the first one's file under the same name, so the loader
            // must read the file again rather than answer from the name alone.
            const std::vector<Rgb> drawn = DrawnStrip(c.name, c.format, row);
            for (int x = 0; x < 4; ++x) {
                // Near-black is drawn; black shows what lies under it.
                EXPECT_EQ(drawn[x], row[x] == BLACK ? BACKDROP : Of(row[x])) << c.name << ", column " << x;
            }
        }
    }
}

// Pictures that carry their own transparency, an alpha channel or a colour
// made transparent (tRNS): black is drawn like any other colour.
TEST_F(PicturesTest, PicturesWithTransparencyOfTheirOwnDrawTheirBlack) {
    // HALF_WHITE has alpha 128: over the backdrop red is 40 + (255 - 40) * 128 / 255, about 148,
    // and green and blue come to 168 and 188 in the same way. KEY has alpha 0, which tells the
    // keyed PNG writers which colour to name in tRNS.
    constexpr uint32_t HALF_WHITE = 0x80FFFFFF, KEY = 0x0000FF00;
    struct Case {
        const char* name;
        PictureFormat format;
        uint32_t fourth;
        Rgb expected;
        // Blending may round either way, so the half-transparent pixels get 2; a keyed pixel is
        // either drawn or left out, so it must match exactly.
        int tolerance;
        // The grey PNG keeps only the red channel, so RED, with red 255, comes back as white.
        Rgb first;  // RED as the picture holds it
    } cases[] = {
        {"alpha.png", PictureFormat::PngRgba, HALF_WHITE, Rgb{148, 168, 188}, 2, Rgb{255, 0, 0}},
        {"grey-alpha.png", PictureFormat::PngGreyAlpha, HALF_WHITE, Rgb{148, 168, 188}, 2,
         Rgb{255, 255, 255}},
        {"keyed-rgb.png", PictureFormat::PngRgbKeyed, KEY, BACKDROP, 0, Rgb{255, 0, 0}},
        {"keyed-palette.png", PictureFormat::PngPaletteKeyed, KEY, BACKDROP, 0, Rgb{255, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Rgb> drawn = DrawnStrip(c.name, c.format, {RED, BLACK, NEAR_BLACK, c.fourth});
        EXPECT_EQ(drawn[0], c.first) << c.name;
        EXPECT_EQ(drawn[1], (Rgb{0, 0, 0})) << c.name;
        EXPECT_EQ(drawn[2], (Rgb{1, 1, 1})) << c.name;
        EXPECT_TRUE(Near(drawn[3], c.expected, c.tolerance)) << c.name;
    }
}

// The fourth byte of a plain 32-bit BMP is reserved, whatever it holds; only
// a header that declares an alpha mask makes it alpha.
TEST_F(PicturesTest, ThirtyTwoBitBmpsHaveAlphaOnlyWhereTheHeaderDeclaresIt) {
    // Puts a new top byte on a colour and leaves the rest: RED with 0x13 becomes 0x13FF0000.
    const auto withFourth = [](uint32_t c, uint32_t fourth) { return (c & 0xFFFFFF) | (fourth << 24); };
    struct Case {
        const char* what;
        PictureFormat format;
        uint32_t fourth[4];  // the fourth byte of each of the four pixels
        // Whether the fourth byte must count as alpha. It decides what the black pixel and the
        // last, white pixel are expected to look like.
        bool alpha;
    } cases[] = {
        {"reserved byte 0", PictureFormat::Bmp32, {0, 0, 0, 0}, false},
        {"reserved byte 255", PictureFormat::Bmp32, {255, 255, 255, 255}, false},
        {"reserved byte random", PictureFormat::Bmp32, {0x13, 0xC7, 0x80, 0x02}, false},
        {"masks without alpha", PictureFormat::Bmp32NoAlphaMask, {0x5A, 0x00, 0xFF, 0x31}, false},
        // The first pixel, not black, lies where a longer header's alpha mask would.
        {"masks after a 40-byte header",
         PictureFormat::Bmp32ShortHeaderMasks,
         {0x5A, 0x00, 0xFF, 0x31},
         false},
        {"an alpha mask", PictureFormat::Bmp32AlphaMask, {255, 255, 255, 128}, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> row = {withFourth(RED, c.fourth[0]), withFourth(BLACK, c.fourth[1]),
                                           withFourth(NEAR_BLACK, c.fourth[2]),
                                           withFourth(0xFFFFFFFF, c.fourth[3])};
        const std::vector<Rgb> drawn = DrawnStrip("strip32.bmp", c.format, row);
        EXPECT_EQ(drawn[0], (Rgb{255, 0, 0})) << c.what;
        // With an alpha mask this black has alpha 255 and is drawn; without one the picture has no
        // alpha, so its black is see-through and the backdrop shows, whatever the reserved byte
        // holds.
        EXPECT_EQ(drawn[1], c.alpha ? (Rgb{0, 0, 0}) : BACKDROP) << c.what << ": black";
        EXPECT_EQ(drawn[2], (Rgb{1, 1, 1})) << c.what;
        // Only the alpha mask case blends its white, at 128, with the backdrop. In the others a
        // fourth byte such as 0x02 or 0x31 must leave the white solid.
        EXPECT_TRUE(Near(drawn[3], c.alpha ? Rgb{148, 168, 188} : Rgb{255, 255, 255}, 2)) << c.what;
    }
}

TEST_F(PicturesTest, TintScalesPicturesAndTextures) {
    const ImageHandle h = LoadImageFile(
        WritePicture("white.bmp", PictureFormat::Bmp24, 2, 2, [](int, int) { return 0xFFFFFFFF; }).c_str(),
        0);
    // A tint scales each channel by tint / 255, so white under 128 gives 128. The tint stays in
    // force until it is set again, which is why it is changed before each draw and put back at the
    // end.
    SetDrawTint(128, 128, 128);
    DrawImage(0, 0, h, 1);
    SetDrawTint(255, 0, 64);
    DrawImage(4, 0, h, 1);
    SetDrawTint(255, 255, 255);
    DrawImage(8, 0, h, 1);
    SetDrawTint(128, 128, 128);  // a tint met before, and a copy kept for it
    DrawImage(12, 0, h, 1);
    SetDrawTint(255, 255, 255);
    Frame f;
    EXPECT_TRUE(Near(f.At(1, 1), Rgb{128, 128, 128}, 1));
    EXPECT_TRUE(Near(f.At(5, 1), Rgb{255, 0, 64}, 1));
    EXPECT_EQ(f.At(9, 1), (Rgb{255, 255, 255}));
    // Compared without tolerance: the repeated tint must give the very pixel the first draw with
    // it gave.
    EXPECT_EQ(f.At(13, 1), f.At(1, 1));
}

TEST_F(PicturesTest, DrawingIsClippedAtEveryEdge) {
    const ImageHandle h = LoadImageFile(
        WritePicture("square.bmp", PictureFormat::Bmp24, 8, 8, [](int, int) { return 0xFF00FF00; }).c_str(),
        0);
    DrawImage(-5, -6, h, 1);
    DrawImage(636, 476, h, 1);
    DrawImage(-100, 200, h, 1);  // wholly off the screen: nothing wraps round
    Frame f;
    // The 8 x 8 square at (-5, -6) keeps columns 0 to 2 and rows 0 and 1, so 6 pixels are lit.
    EXPECT_EQ(f.LitPixels(0, 0, 10, 10), 3 * 2);
    // From (636, 476) only columns 636 to 639 and rows 476 to 479 are on the screen, which makes
    // 16 pixels.
    EXPECT_EQ(f.LitPixels(630, 470, 10, 10), 4 * 4);
    // The square's rows are 200 to 207. Pixels written 100 to the left without clipping would land
    // near the right end of the row above, so the band checked spans the full width and starts
    // higher up, at row 190.
    EXPECT_EQ(f.LitPixels(0, 190, 640, 30), 0);
}

// The clear at the start of a frame is left undone when an opaque picture
// covers the whole screen first; whatever the picture leaves uncovered must
// still come out black.
TEST_F(PicturesTest, AClearedScreenIsBlackWhereverNothingIsDrawn) {
    // Captures the colour by value, so the function it returns stays good after flat has returned.
    const auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
    const ImageHandle screen = LoadImageFile(
        WritePicture("screen.bmp", PictureFormat::Bmp24, 640, 480, flat(0xFF336699)).c_str(), 0);
    // The whole screen with see-through black in its corners.
    const ImageHandle holed = LoadImageFile(
        WritePicture(
            "holed.bmp", PictureFormat::Bmp24, 640, 480,
            [](int x, int y) { return (x < 8 && y < 8) || (x > 631 && y > 471) ? BLACK : 0xFF336699; })
            .c_str(),
        0);
    const ImageHandle dot =
        LoadImageFile(WritePicture("dot.bmp", PictureFormat::Bmp24, 2, 2, flat(RED)).c_str(), 0);
    const Rgb blue{0x33, 0x66, 0x99}, black{0, 0, 0};
    struct Case {
        const char* what;
        int x, y;
        ImageHandle first;
        // What the pixels at (0, 0) and (639, 479) must show before the tint. The dot at (5, 5)
        // covers neither; the screen picture at (1, 1) misses the first and, clipped, still covers
        // the second.
        Rgb atCorner, atFarCorner;
    } cases[] = {
        {"a small picture", 5, 5, dot, black, black},
        {"the whole screen", 0, 0, screen, blue, blue},
        {"the whole screen but its first row and column", 1, 1, screen, black, blue},
        {"the whole screen with black in its corners", 0, 0, holed, black, black},
    };
    for (const Case& c : cases) {
        // The picture covers the screen with a tint as well as without, and the uncovered parts
        // must be black either way.
        for (int tint : {255, 128}) {
            // The screen is first made white and shown, so a clear that is put off and then
            // forgotten leaves white where black is expected.
            DrawRect(0, 0, 640, 480, MakeColor(255, 255, 255), 1);
            PresentFrame();
            ClearScreen();
            SetDrawTint(tint, tint, tint);
            DrawImage(c.x, c.y, c.first, 1);
            SetDrawTint(255, 255, 255);
            Frame f;
            // Whole-number division cuts the fraction off: under tint 128 the blue {51, 102, 153}
            // becomes {25, 51, 76}. The tolerance of 1 below allows for a renderer that rounds
            // instead.
            const auto tinted = [tint](Rgb v) {
                return Rgb{v.r * tint / 255, v.g * tint / 255, v.b * tint / 255};
            };
            EXPECT_TRUE(Near(f.At(0, 0), tinted(c.atCorner), 1)) << c.what << ", tint " << tint;
            EXPECT_TRUE(Near(f.At(639, 479), tinted(c.atFarCorner), 1)) << c.what << ", tint " << tint;
        }
    }
    ClearScreen();
    PresentFrame();
    EXPECT_EQ(Frame().LitPixels(0, 0, 640, 480), 0) << "a frame with nothing drawn is black";
}

// Three tiles of 10 × 4 in a row, coloured red, green and blue.
PixelFn ThreeBands(int tileWidth) {
    // min keeps the index inside bands: with tiles of 10, x = 24 gives band 2, and x = 35 would
    // give 3 but is held at 2. tileWidth must not be 0.
    return [tileWidth](int x, int) {
        const uint32_t bands[3] = {RED, 0xFF00FF00, 0xFF0000FF};
        return bands[std::min(x / tileWidth, 2)];
    };
}

TEST_F(PicturesTest, TilesAreCutLeftToRightAndShortAtTheEdge) {
    // 25 pixels wide: the third tile of 10 is cut to 5.
    const std::string path = WritePicture("tiles.png", PictureFormat::PngRgb, 25, 4, ThreeBands(10));
    ImageHandle slots[3] = {0, 0, 0};
    ASSERT_EQ(LoadImageTiles(path.c_str(), 3, 3, 1, 10, 4, slots, 0), 0);
    // Each tile is drawn at the left edge, ten rows below the one before, so the tiles do not
    // overlap and can be probed separately.
    for (int i = 0; i < 3; ++i) DrawImage(0, 10 * i, slots[i], 1);
    Frame f;
    EXPECT_EQ(f.At(0, 0), (Rgb{255, 0, 0}));
    // (9, 13) is the last pixel of the second tile, which covers columns 0 to 9 and rows 10 to 13;
    // (4, 23) is likewise the last pixel of the short third tile.
    EXPECT_EQ(f.At(9, 13), (Rgb{0, 255, 0}));
    EXPECT_EQ(f.At(4, 23), (Rgb{0, 0, 255}));
    // The area is twice as wide as a tile. Exactly 10 * 4 lit pixels mean nothing of the next tile
    // came along; below, the short tile gives 5 * 4.
    EXPECT_EQ(f.LitPixels(0, 0, 20, 4), 40);
    EXPECT_EQ(f.LitPixels(0, 20, 20, 4), 20) << "the short tile";
}

TEST_F(PicturesTest, ATileBeginningPastTheEdgeFailsTheWholeCall) {
    const std::string path = WritePicture("narrow.png", PictureFormat::PngRgb, 20, 4, ThreeBands(10));
    ImageHandle slots[3] = {0, 0, 0};
    // The sheet's last column is 19 and the third tile would begin at 20, so it has no pixel at
    // all, unlike the tile that is merely cut short above.
    EXPECT_EQ(LoadImageTiles(path.c_str(), 3, 3, 1, 10, 4, slots, 0), -1);
    // The first two tiles would have fitted, yet their slots must hold NO_IMAGE too, and drawing
    // that handle must leave the screen black.
    for (ImageHandle h : slots) EXPECT_EQ(h, NO_IMAGE);
    for (ImageHandle h : slots) DrawImage(0, 0, h, 1);
    EXPECT_EQ(Frame().LitPixels(0, 0, 30, 4), 0);
}

TEST_F(PicturesTest, KindIsToldByContentAndBadFilesGiveNoImage) {
    // Real files are written and read back as bytes, so that they can be stored again under a
    // misleading extension or cut at a chosen length.
    const std::string bmp =
        ReadBytes(WritePicture("real.bmp", PictureFormat::Bmp24, 3, 3, [](int, int) { return RED; }));
    const std::string png =
        ReadBytes(WritePicture("real.png", PictureFormat::PngRgba, 3, 3, [](int, int) { return RED; }));
    EXPECT_NE(LoadImageFile(WriteBytes("bmp-named.png", bmp).c_str(), 0), NO_IMAGE);
    EXPECT_NE(LoadImageFile(WriteBytes("png-named.bmp", png).c_str(), 0), NO_IMAGE);

    // The 40 bytes of cut.bmp end inside the headers, which take at least 14 + 40 bytes. short.bmp
    // lacks only its last byte, which is row padding: 3 pixels of 3 bytes are 9, padded to 12.
    struct Bad {
        const char* what;
        std::string path;
    } bad[] = {
        {"missing", ScratchPath("absent.png")},
        {"a folder", ScratchPath("")},
        {"empty", WriteBytes("empty.png", "")},
        {"truncated PNG", WriteBytes("cut.png", png.substr(0, png.size() / 2))},
        {"truncated BMP", WriteBytes("cut.bmp", bmp.substr(0, 40))},
        {"a BMP cut short in its pixels", WriteBytes("short.bmp", bmp.substr(0, bmp.size() - 1))},
        {"random bytes", WriteBytes("noise.bmp", std::string("\x13\x37 not a picture at all", 24))},
        {"another kind", WriteBytes("picture.png", "GIF89a\x01\x00\x01\x00\x00\x00\x00;")},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(LoadImageFile(b.path.c_str(), 0), NO_IMAGE) << b.what;
        // The tile loader must refuse the same files, with -1 and both slots set to NO_IMAGE, even
        // though it is asked for tiles of a single pixel.
        ImageHandle slots[2] = {0, 0};
        EXPECT_EQ(LoadImageTiles(b.path.c_str(), 2, 2, 1, 1, 1, slots, 0), -1) << b.what;
        EXPECT_EQ(slots[0], NO_IMAGE);
        EXPECT_EQ(slots[1], NO_IMAGE);
    }
}

// Every input the fuzzer ever found troublesome, and its seeds, load or fail
// promptly without harm.
TEST_F(PicturesTest, FuzzFindingsAndSeedsLoadSafely) {
    int files = 0;
    for (const char* folder : {"regressions", "seeds"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(PELMORA_SOURCE_DIR) + "/tests/fuzz/" + folder)) {
            const std::string path = entry.path().string();
            // Neither load's result is checked, since either outcome is allowed; what is tested is
            // that loading and drawing come to an end. A refused file passes NO_IMAGE on to
            // DrawImage.
            DrawImage(0, 0, LoadImageFile(path.c_str(), 0), 1);
            ImageHandle tiles[3];
            LoadImageTiles(path.c_str(), 3, 3, 1, 2, 2, tiles, 0);
            for (ImageHandle h : tiles) DrawImage(0, 0, h, 1);
            ++files;
        }
    }
    // Without a count, empty folders would let the test pass without loading anything.
    EXPECT_GT(files, 10);
}

TEST_F(PicturesTest, OversizedOrCutShortPicturesAreRefused) {
    // The header of a PNG of w x h RGB pixels, and what follows it.
    auto png = [](uint32_t w, uint32_t h, const std::string& rest) {
        std::string header;
        for (uint32_t v : {w, h}) {
            for (int shift : {24, 16, 8, 0}) header += static_cast<char>((v >> shift) & 0xFF);
        }
        return std::string("\x89PNG\r\n\x1a\n", 8) +
               PngChunk("IHDR", header + std::string("\x08\x02\0\0\0", 5)) + rest;
    };
    std::string bmp =
        ReadBytes(WritePicture("small.bmp", PictureFormat::Bmp24, 2, 2, [](int, int) { return RED; }));
    std::string hugeBmp = bmp;
    hugeBmp[19] = hugeBmp[23] = '\x7f';  // 32514 pixels a side
    std::string iendPastTheEnd =
        ReadBytes(WritePicture("whole.png", PictureFormat::PngRgb, 4, 4, [](int, int) { return RED; }));
    iendPastTheEnd[iendPastTheEnd.size() - 9] = '\x10';  // the end chunk claims 16 bytes
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a PNG of 100000 x 100000", png(100000, 100000, "")},
        {"a PNG of 8000 x 8000", png(8000, 8000, "")},
        {"a BMP of 32514 x 32514", hugeBmp},
        // An ancillary chunk that claims more bytes than the file holds.
        {"a chunk past the end", png(4, 4, std::string("\0\0\0\xc8", 4) + "tEXtcut short")},
        {"an end chunk past the end", iendPastTheEnd},
        // A run-length encoded BMP whose run leaves its row: SDL would put
        // it into the rows around it.
        {"a run past the right edge", Rle8Bmp(4, 1, {0x102030, 0xFF0000}, {6, 1, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadImageFile(WriteBytes("refused.png", c.bytes).c_str(), 0), NO_IMAGE) << c.what;
    }
    // Whole, valid pictures at the bound and just past it (a few kilobytes
    // that would unpack to 64 MB).
    struct Size {
        int w, h;
        bool loads;
    } sizes[] = {{4097, 4097, false}, {4096, 64, true}, {4096, 4096, true}};
    for (const Size& size : sizes) {
        const std::string path =
            WritePicture("flat.png", PictureFormat::PngRgb, size.w, size.h, [](int, int) { return RED; });
        EXPECT_EQ(LoadImageFile(path.c_str(), 0) != NO_IMAGE, size.loads) << size.w << " x " << size.h;
    }
}

// Memory running out at any allocation of a load: the load gives no image,
// the platform's tables are as they were, and loading goes on working.
TEST_F(PicturesTest, ALoadThatCannotAllocateGivesNoImage) {
    const std::string path = WritePicture("room.png", PictureFormat::PngRgb, 20, 4, ThreeBands(10));
    int failures = 0;
    // Each turn puts the fault one allocation later, so every point of failure is met in order
    // until both loads finish without reaching it. The 50 only bounds the loop.
    for (int at = 0; at < 50; ++at) {
        // Measured anew each turn, because loads that succeeded in earlier turns stay in the
        // tables.
        const size_t images = sdl.images.size(), pictures = sdl.pictures.size();
        FailListEntryAfter(at);
        const ImageHandle whole = LoadImageFile(path.c_str(), 0);
        // A fault still pending was never reached; one no longer pending struck during this load.
        const bool failedWhole = !AllocationFaultPending();
        ImageHandle tiles[2] = {0, 0};
        // Armed afresh, so the count for the tile load starts from its own first allocation.
        FailListEntryAfter(at);
        const int cut = LoadImageTiles(path.c_str(), 2, 2, 1, 10, 4, tiles, 0);
        const bool failedTiles = !AllocationFaultPending();
        ClearAllocationFaults();
        if (!failedWhole && !failedTiles) break;
        ++failures;
        if (failedWhole) {
            EXPECT_EQ(whole, NO_IMAGE) << "allocation " << at;
        }
        if (failedTiles) {
            EXPECT_EQ(cut, -1) << "allocation " << at;
            EXPECT_EQ(tiles[0], NO_IMAGE);
            EXPECT_EQ(tiles[1], NO_IMAGE);
        }
        // A whole load adds one image and the two tiles add two, but either load adds just one
        // picture, which the tiles share. If only the whole load failed, images grow by 2 and
        // pictures by 1.
        EXPECT_EQ(sdl.images.size(), images + (failedWhole ? 0 : 1) + (failedTiles ? 0 : 2)) << at;
        EXPECT_EQ(sdl.pictures.size(), pictures + (failedWhole ? 0 : 1) + (failedTiles ? 0 : 1)) << at;
    }
    // If no fault ever struck, the loop would have ended at once with nothing tested.
    EXPECT_GE(failures, 2) << "a load allocates";
    const ImageHandle h = LoadImageFile(path.c_str(), 0);
    ASSERT_NE(h, NO_IMAGE);
    DrawImage(0, 0, h, 1);
    EXPECT_EQ(Frame().At(15, 2), (Rgb{0, 255, 0}));
}

// Without room for a tinted copy the picture is tinted as it is drawn; without
// room to keep a text, that text is not drawn this once.
TEST_F(PicturesTest, ATintedCopyOrATextWithoutRoomIsDrawnAllTheSame) {
    const ImageHandle h = LoadImageFile(
        WritePicture("grey.bmp", PictureFormat::Bmp24, 2, 2, [](int, int) { return 0xFFC8C8C8; }).c_str(), 0);
    SetDrawTint(128, 128, 128);
    FailListEntryAfter(0);
    DrawImage(0, 0, h, 1);
    // Shows that the fault struck while drawing, so the pixel checked below came from the path
    // without a copy: 200 * 128 / 255 is about 100.
    const bool failed = !AllocationFaultPending();
    ClearAllocationFaults();
    SetDrawTint(255, 255, 255);
    EXPECT_TRUE(failed) << "a tinted copy allocates";
    EXPECT_TRUE(Near(Frame().At(1, 1), Rgb{100, 100, 100}, 1)) << Frame().At(1, 1);

    FailListEntryAfter(0);
    DrawTextAt(0, 20, "not kept", MakeColor(255, 255, 255), 0);
    ClearAllocationFaults();
    // The text differs from the one before, so it has to be made anew. Where no font was loaded,
    // -1 is the expected answer.
    EXPECT_EQ(DrawTextAt(0, 40, "kept", MakeColor(255, 255, 255), 0), sdl.font != nullptr ? 0 : -1);
}

TEST_F(PicturesTest, DamagedPicturesPrintNothing) {
    const std::string png =
        ReadBytes(WritePicture("whole.png", PictureFormat::PngRgb, 8, 8, [](int, int) { return RED; }));
    std::string damaged = png;
    // The signature and IHDR chunk take 8 + 25 = 33 bytes and stay whole, so the file still passes
    // for a PNG and the damage is met further in.
    for (size_t i = 40; i < damaged.size(); i += 3) damaged[i] = '\0';
    const std::string path = WriteBytes("damaged.png", damaged);
    const std::string caught = ScratchPath("stderr.txt");

    // Sends out what is already buffered, so that it does not end up in the captured file.
    std::fflush(stderr);
    // The swap is made on the descriptor itself, so messages the image libraries print from C are
    // caught as well. The duplicate keeps the real stderr to go back to.
    const int saved = dup(STDERR_FILENO);
    const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    const ImageHandle h = LoadImageFile(path.c_str(), 0);
    // Must come before stderr is put back, or buffered messages would miss the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);

    EXPECT_EQ(h, NO_IMAGE);
    EXPECT_EQ(ReadBytes(caught), "");
}

}  // namespace
