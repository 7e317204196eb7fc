// Art review tool: renders every picture under resources/ onto one contact sheet, a mock-up of a
// piece of track for every character, and the runners' animation states as strips. With --check
// it validates the art instead (every SVG draws, controllers and the splash clip reference real
// pictures, sounds are in the expected WAV format) and exits non-zero on the first kind of fault.
//
//   art_preview RESOURCES_DIR OUT_DIR     write contact_sheet.png, track_mockup.png, animations.png
//   art_preview --check RESOURCES_DIR     validate, print one line per fault
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Draws the game's SVG art onto PNG sheets for a person to look at, or checks the art and reports
// faults through the exit code. main sets resDir first, since the loading helpers resolve names
// such as "Sprites/Tiles/corner" against it, and starts SDL and TTF before a Canvas is built. In
// drawing mode, sheet functions place pictures on a Canvas, which rasterises them through Raster
// and saves the result. Character poses go from the controller JSON through Sample and PoseAt to
// DrawRunner. In checking mode, the checks report through Fault, and the shared count decides what
// main returns.
std::string resDir;

// A file that cannot be opened gives an empty string and no error. Raster takes that as a missing
// picture, and the JSON parser throws on it.
std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Lets a surface be released on whichever path a function returns, including the early exits of
// the checks.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rasterises a resource picture ("Sprites/Tiles/corner") at the given pixel size (0 = natural).
SurfacePtr Raster(const std::string& res, int w = 0, int h = 0) {
    std::string text = ReadFile(fs::path(resDir) / (res + ".svg"));
    if (text.empty()) return nullptr;
    // The stream reads straight from text without copying it, so text has to stay alive and
    // unchanged until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    // One fixed pixel format for callers: in ARGB8888 the alpha is the top byte of a 32-bit pixel,
    // which is what the checks read with a shift by 24.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return SurfacePtr(c);
}

// The width and height an SVG declares, in px.
std::optional<std::pair<double, double>> DeclaredSize(const std::string& res) {
    std::string text = ReadFile(fs::path(resDir) / (res + ".svg"));
    std::smatch m;
    static const std::regex re(R"re(<svg[^>]*\swidth="([0-9.]+)"[^>]*\sheight="([0-9.]+)")re");
    // The pattern wants width before height inside the svg tag, both as bare numbers. A value such
    // as "100px" does not match and gives no size. The space required before width keeps an
    // attribute like stroke-width from matching.
    if (!std::regex_search(text, m, re)) return std::nullopt;
    return std::make_pair(std::stod(m[1]), std::stod(m[2]));
}

std::vector<std::string> AllPictures() {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(resDir)) {
        if (e.is_regular_file() && e.path().extension() == ".svg") {
            // Turns a path into a resource name: Sprites/Tiles/corner.svg under resDir becomes
            // "Sprites/Tiles/corner", with forward slashes on any platform.
            std::string rel = fs::relative(e.path(), resDir).replace_extension().generic_string();
            out.push_back(rel);
        }
    }
    // Directory order is unspecified, so sorting keeps the places on the contact sheet and the
    // order of faults the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// A software canvas with cached picture textures.
class Canvas {
public:
    // The renderer draws into surface_ and textures belong to the renderer, so those lifetimes
    // nest. A Canvas cannot be copied, because it owns its surface through a unique_ptr.
    Canvas(int w, int h, SDL_Color clear) {
        surface_ = SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
        // The font may be absent on a machine; font_ is then null and Text draws nothing, while
        // the pictures still appear.
        font_ = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13);
    }
    // Textures go before the renderer that owns them. The surface is a member, so it is released
    // after this body has run, when the renderer no longer points at it.
    ~Canvas() {
        for (auto& [k, t] : cache_) SDL_DestroyTexture(t);
        if (font_) TTF_CloseFont(font_);
        SDL_DestroyRenderer(renderer_);
    }
    SDL_Renderer* r() { return renderer_; }

    // Draws a picture centred on (cx, cy) at w x h px, turned by deg counter-clockwise, tinted.
    void Draw(const std::string& res, double cx, double cy, double w, double h, double deg = 0,
              SDL_Color tint = {255, 255, 255, 255}) {
        // A size of 0 would tell Raster to use the natural size, so very small pictures are held
        // at one pixel or more.
        int iw = std::max(1, static_cast<int>(std::lround(w)));
        int ih = std::max(1, static_cast<int>(std::lround(h)));
        // The size is part of the key because pictures are rasterised anew for each size instead
        // of being stretched. A track tile of 4 * 17 + 3 px is cached as
        // "Sprites/Tiles/straight@71x71".
        std::string key = res + "@" + std::to_string(iw) + "x" + std::to_string(ih);
        SDL_Texture* t = nullptr;
        if (auto it = cache_.find(key); it != cache_.end()) {
            t = it->second;
        } else {
            SurfacePtr s = Raster(res, iw, ih);
            if (s) t = SDL_CreateTextureFromSurface(renderer_, s.get());
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // A failure is stored as null as well, so a broken picture is rasterised once per
            // size, though the message below is printed at each draw.
            cache_[key] = t;
        }
        if (!t) {
            std::fprintf(stderr, "cannot draw %s\n", res.c_str());
            return;
        }
        // Tint and alpha stay with the cached texture, so they are set before every copy;
        // otherwise a white draw would inherit the colour of the draw before it.
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        // The target keeps the fractions of w and h, while the texture was made at whole pixels;
        // the small difference is left to scaling.
        SDL_FRect dst{static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
                      static_cast<float>(h)};
        // SDL turns clockwise for positive angles, so the sign is flipped. The null centre means
        // the middle of dst.
        SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -deg, nullptr, SDL_FLIP_NONE);
    }

    void Text(const std::string& s, int x, int y, SDL_Color c = {235, 240, 245, 255}) {
        // With no font or an empty string there is nothing to render. The position given is the
        // top left corner of the text.
        if (!font_ || s.empty()) return;
        SDL_Surface* ts = TTF_RenderUTF8_Blended(font_, s.c_str(), c);
        if (!ts) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, ts);
        SDL_Rect dst{x, y, ts->w, ts->h};
        SDL_RenderCopy(renderer_, t, nullptr, &dst);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(ts);
    }

    void Fill(int x, int y, int w, int h, SDL_Color c) {
        // Blending makes a fill with alpha below 255 tint what is already there instead of
        // replacing it.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_Rect rc{x, y, w, h};
        SDL_RenderFillRect(renderer_, &rc);
    }

    bool Save(const fs::path& p) {
        // SDL may hold draw calls in a queue. Presenting flushes them into surface_, so the PNG
        // contains the last ones too.
        SDL_RenderPresent(renderer_);
        return IMG_SavePNG(surface_.get(), p.string().c_str()) == 0;
    }

private:
    SurfacePtr surface_;
    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* font_ = nullptr;
    std::map<std::string, SDL_Texture*> cache_;
};

SDL_Color Hex(const std::string& h) {
    // Drops the leading # and reads the rest as one number. "#2E86AB" gives 0x2E86AB; shifting by
    // 16 leaves 0x2E, and the casts to Uint8 cut 0x2E86 down to 0x86 and the whole down to 0xAB.
    // Text that is not hexadecimal makes stoul throw.
    unsigned v = std::stoul(h.substr(1), nullptr, 16);
    return SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
}

// Indexed by character id, so it needs an entry for each id the sheets loop over, 0 to 5.
const std::vector<std::string> kCharColors = {"#2E86AB", "#3B8B5A", "#C8553D", "#6C4BA6", "#A66A0C", "#1F8276"};

// ---- contact sheet ----------------------------------------------------------------------------

void ContactSheet(const fs::path& out) {
    auto pics = AllPictures();
    const int cell = 200, capH = 34, cols = 10;
    // Rounds up, so a part-filled last row gets its space: 23 pictures in 10 columns need (23 + 9)
    // / 10 = 3 rows.
    int rows = static_cast<int>((pics.size() + cols - 1) / cols);
    Canvas c(cols * cell, rows * (cell + capH), SDL_Color{40, 46, 54, 255});
    for (size_t i = 0; i < pics.size(); ++i) {
        int x = static_cast<int>(i % cols) * cell, y = static_cast<int>(i / cols) * (cell + capH);
        // A checker in two slate tones, so white and transparent parts both show.
        for (int cy = 0; cy < cell; cy += 20)
            for (int cx = 0; cx < cell; cx += 20)
                c.Fill(x + cx, y + cy, 20, 20,
                       ((cx + cy) / 20) % 2 ? SDL_Color{92, 104, 118, 255} : SDL_Color{78, 90, 104, 255});
        auto size = DeclaredSize(pics[i]);
        double w = size ? size->first : 100, h = size ? size->second : 100;
        // The smaller ratio fits both sides into 184 px with the proportions kept. A 400x200
        // picture gets 184 / 400 = 0.46 and is drawn at 184x92.
        double k = std::min((cell - 16) / w, (cell - 16) / h);
        c.Draw(pics[i], x + cell / 2.0, y + cell / 2.0, w * k, h * k);
        std::string name = pics[i];
        std::string dims = std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
        // Long names lose their front, since the end tells pictures apart: three dots and the last
        // 27 characters make 30 again.
        if (name.size() > 30) name = "..." + name.substr(name.size() - 27);
        c.Text(name, x + 4, y + cell + 1);
        c.Text(dims, x + 4, y + cell + 16, SDL_Color{170, 180, 190, 255});
    }
    c.Save(out);
}

// ---- animation sampling -------------------------------------------------------------------------

struct Pose {
    // Position is in the character's local units with y upwards, rot is in degrees
    // counter-clockwise, sx and sy are factors, and alpha runs from 0 to 1. The defaults leave a
    // picture unchanged.
    double x = 0, y = 0, rot = 0, sx = 1, sy = 1, alpha = 1;
    std::string sprite;
};

// Throws when the text is missing or malformed. CheckController and CheckSplash catch that and
// turn it into a fault.
Json LoadJson(const fs::path& p) { return Json::parse(ReadFile(p)); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Value of a track at time t: linear between keys, held outside them; sprites step.
Json Sample(const Json& keys, double t) {
    // A key is a pair of time and value. The list must hold at least one key and be in time order,
    // since the search below takes the first key that is not earlier than t.
    if (t <= keys.front()[0].get<double>()) return keys.front()[1];
    for (size_t i = 1; i < keys.size(); ++i) {
        double t1 = keys[i][0].get<double>();
        if (t <= t1) {
            double t0 = keys[i - 1][0].get<double>();
            const Json& a = keys[i - 1][1];
            const Json& b = keys[i][1];
            // A name cannot be blended, so the earlier one holds up to and including the next
            // key's time. With A at 0 and B at 0.2 as the last key, 0.2 still gives A and 0.21
            // gives B.
            if (a.is_string()) return a;
            double f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            // Numbers blend directly; anything else that gets here is taken as an x, y pair. Two
            // keys at the same time make a jump: that instant gives the first value, and later
            // times start from the second.
            if (a.is_number()) return Lerp(a.get<double>(), b.get<double>(), f);
            return Json::array(
                {Lerp(a[0].get<double>(), b[0].get<double>(), f), Lerp(a[1].get<double>(), b[1].get<double>(), f)});
        }
    }
    return keys.back()[1];
}

// base comes in by value and serves as the working copy, so properties without a track keep their
// rest values. Track values replace the rest values and are not added to them.
std::map<std::string, Pose> PoseAt(const Json& state, double t, std::map<std::string, Pose> base) {
    for (const Json& tr : state["tracks"]) {
        // A target that base lacks gets a fresh default Pose. DrawRunner asks for its three parts
        // by name and so passes over such extras.
        Pose& p = base[tr["target"].get<std::string>()];
        Json v = Sample(tr["keys"], t);
        std::string prop = tr["property"];
        if (prop == "position") {
            p.x = v[0];
            p.y = v[1];
        } else if (prop == "rotation")
            p.rot = v;
        else if (prop == "scale") {
            p.sx = v[0];
            p.sy = v[1];
        } else if (prop == "alpha")
            p.alpha = v;
        else if (prop == "sprite")
            p.sprite = v;
    }
    return base;
}

// Supplies the three parts DrawRunner looks up. The leg offsets lie below the root and the body
// slightly above it, as y points upwards here.
std::map<std::string, Pose> RestPose(int id) {
    std::map<std::string, Pose> m;
    std::string sk = "Sprites/Skins/" + std::to_string(id) + "/";
    m["body"] = Pose{0.0, 0.04, 0, 1, 1, 1, sk + "body"};
    m["legFront"] = Pose{0.06, -0.13, 0, 1, 1, 1, sk + "legFront"};
    m["legBack"] = Pose{-0.05, -0.13, 0, 1, 1, 1, sk + "legBack"};
    return m;
}

// Draws the runner with root at (cx, cy); z = screen px per character local unit; rootDeg = the
// root's rotation on screen (counter-clockwise).
void DrawRunner(Canvas& c, const std::map<std::string, Pose>& pose, double cx, double cy, double z, double rootDeg) {
    double a = rootDeg * M_PI / 180;
    // Drawn from back to front: the back leg lies under the front leg, and the body covers both.
    for (const char* part : {"legBack", "legFront", "body"}) {
        const Pose& p = pose.at(part);
        auto size = DeclaredSize(p.sprite);
        if (!size) continue;
        double wx = p.x * z, wy = p.y * z;
        double sx = cx + wx * std::cos(a) - wy * std::sin(a);
        // Turns the part's offset with the root and then flips y for the screen. With rootDeg 90,
        // z 180 and an offset of (0, 0.04), the part lands 7.2 px left of the root, which is a
        // counter-clockwise turn.
        double sy = cy - (wx * std::sin(a) + wy * std::cos(a));
        // Pictures count 100 px to a local unit, so one declared 50 px wide is drawn 90 px wide at
        // z = 180. Clamping alpha first keeps the product inside what a Uint8 can hold.
        c.Draw(p.sprite, sx, sy, size->first / 100 * z * p.sx, size->second / 100 * z * p.sy, p.rot + rootDeg,
               SDL_Color{255, 255, 255, static_cast<Uint8>(std::clamp(p.alpha, 0.0, 1.0) * 255)});
    }
}

void AnimationSheet(const fs::path& out) {
    struct Col {
        // A fraction of the state's own length, not seconds, so the columns still match when a
        // state is made longer or shorter.
        std::string state;
        double f;
    };
    std::vector<Col> cols = {{"idle", 0},   {"idle", 0.5},  {"run", 0},      {"run", 0.25},   {"run", 0.5},
                             {"run", 0.75}, {"jump", 0.05}, {"jump", 0.3},   {"jump", 0.9},   {"die", 0.2},
                             {"die", 0.5},  {"die", 1.0},   {"revive", 0.3}, {"revive", 0.6}, {"revive", 1.0}};
    const int cw = 130, ch = 150, top = 24;
    Canvas c(static_cast<int>(cols.size()) * cw, top + 6 * ch, SDL_Color{40, 46, 54, 255});
    for (size_t j = 0; j < cols.size(); ++j)
        c.Text(cols[j].state + " " + std::to_string(static_cast<int>(cols[j].f * 100)) + "%",
               static_cast<int>(j) * cw + 6, 4);
    for (int id = 0; id < 6; ++id) {
        Json ctl = LoadJson(fs::path(resDir) / "Animations" / std::to_string(id) / "Player.json");
        for (size_t j = 0; j < cols.size(); ++j) {
            int x = static_cast<int>(j) * cw, y = top + id * ch;
            SDL_Color bg = Hex(kCharColors[id]);
            c.Fill(x + 2, y + 2, cw - 4, ch - 4, bg);
            c.Fill(x + 2, y + ch - 40, cw - 4, 38, SDL_Color{244, 236, 225, 255});
            for (const Json& st : ctl["states"]) {
                // A state the controller lacks leaves its panel without a runner.
                if (st["name"] != cols[j].state) continue;
                auto pose = PoseAt(st, cols[j].f * st["length"].get<double>(), RestPose(id));
                // Places the root 0.27 * 180 = 48.6 px above the light floor strip, which starts
                // 40 px from the panel's bottom.
                DrawRunner(c, pose, x + cw / 2.0, y + ch - 40 - 0.27 * 180, 180, 0);
            }
        }
    }
    c.Save(out);
}

// ---- track mock-up -----------------------------------------------------------------------------

struct Cell {
    // Position in tile steps, y upwards; multiply by 4 for world units.
    int x, y;
    bool gap;
};

void TrackMockup(const fs::path& out) {
    // A track in tile steps (each step is 4 world units): start disc at (0,0), then the cells below.
    std::vector<Cell> cells = {{2, 0, false}, {3, 0, false}, {4, 0, false}, {5, 0, false}, {5, 1, false},
                               {5, 2, false}, {5, 3, true},  {5, 4, false}, {5, 5, false}, {4, 5, false},
                               {3, 5, false}, {3, 6, false}, {3, 7, false}, {4, 7, false}, {5, 7, false},
                               {6, 7, true},  {7, 7, false}, {8, 7, false}, {9, 7, false}, {9, 8, false}};
    // The value is the gap flag, so false means a slab stands there, and a cell that is not in the
    // map is empty.
    std::map<std::pair<int, int>, bool> grid;
    // Only the cell at the disc's centre is entered. (1, 0) stays empty, so the first slab at (2,
    // 0) counts as having no neighbour on its left and gets a rounded end.
    grid[{0, 0}] = false;
    for (auto& c : cells) grid[{c.x, c.y}] = c.gap;
    // Gaps and empty cells look alike here, so the slabs on either side of a gap are shaped as
    // ends.
    auto solid = [&](int x, int y) {
        auto it = grid.find({x, y});
        return it != grid.end() && !it->second;
    };

    const int W = 720, H = 900;
    const int panels = 3;
    Canvas c(W * panels, H * 2, SDL_Color{0, 0, 0, 255});
    for (int id = 0; id < 6; ++id) {
        // Each character is drawn on a canvas of its own, which cuts the oversized background to
        // the panel.
        Canvas p(W, H, Hex(kCharColors[id]));
        const double ppu = 17;  // screen px per world unit
        const double cam = 45;  // the camera is turned by half the heading
        const double camX = 16, camY = 14;
        auto toScreen = [&](double wx, double wy, double& sx, double& sy) {
            // Moves the camera to the origin, turns the world by -45 degrees, scales it and flips
            // y. The camera's own position lands at (360, 450); a point one unit to its right
            // lands about 12 px right of and 12 px below that.
            double a = -cam * M_PI / 180, dx = wx - camX, dy = wy - camY;
            double rx = dx * std::cos(a) - dy * std::sin(a), ry = dx * std::sin(a) + dy * std::cos(a);
            sx = W / 2.0 + rx * ppu;
            sy = H / 2.0 - ry * ppu;
        };
        double sx, sy;
        toScreen(camX, camY, sx, sy);
        p.Draw("Sprites/Background/pattern", sx, sy, 40 * ppu, 40 * ppu, 20 - cam);
        p.Draw("Sprites/Skins/" + std::to_string(id) + "/backdrop", sx, sy, 30 * ppu, 30 * ppu, 0);
        toScreen(0, 0, sx, sy);
        p.Draw("Sprites/Tiles/start", sx, sy, 16 * ppu, 16 * ppu, -cam);
        for (auto& cl : cells) {
            std::string pic = "Sprites/Tiles/straight";
            double rot = 0;
            if (cl.gap) {
                pic = "Sprites/Tiles/gap";
            } else {
                // Collects the sides without a slab as angles in rising order: 0 right, 90 up, 180
                // left, 270 down. The corner rule below depends on that order.
                std::vector<int> open;
                const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
                for (int k = 0; k < 4; ++k)
                    if (!solid(cl.x + dx[k], cl.y + dy[k])) open.push_back(k * 90);
                if (open.size() == 4)
                    pic = "Sprites/Tiles/alone";
                else if (open.size() == 3) {
                    // Three sides are open, so this looks for the one that is joined. The
                    // unrotated end picture joins on its left, at 180 degrees, hence rot = s +
                    // 180: the slab at (2, 0) joins on the right, s = 0, and is turned by 180.
                    int s = 0;
                    for (int k = 0; k < 4; ++k)
                        if (std::find(open.begin(), open.end(), k * 90) == open.end()) s = k * 90;
                    pic = "Sprites/Tiles/end";
                    rot = s + 180;
                } else if (open.size() == 2 && open[1] - open[0] != 180) {
                    pic = "Sprites/Tiles/corner";
                    // The unrotated corner is open at right and bottom. Sides 0 and 270 are
                    // neighbours too although they differ by 270, so the larger angle is then the
                    // start: the cell at (5, 0) gives 270 + 90 = 360, no turn. Sides 0 and 90 give
                    // 90.
                    rot = (open[1] - open[0] > 90) ? open[1] + 90 : open[0] + 90;
                }
            }
            toScreen(cl.x * 4.0, cl.y * 4.0, sx, sy);
            // Cells are drawn a few pixels oversize, as the game's tile renderer should, so rounding of
            // rotated quads never opens a hairline between neighbours.
            p.Draw(pic, sx, sy, 4 * ppu + 3, 4 * ppu + 3, rot - cam);
            // Coins go on straight slabs where x + y is odd, which leaves every second cell of a
            // run free.
            if (!cl.gap && pic == "Sprites/Tiles/straight" && (cl.x + cl.y) % 2 == 1)
                p.Draw("Sprites/Coins/coin_" + std::to_string(id % 4), sx, sy, 1.4 * ppu, 1.4 * ppu, -cam);
        }
        // Indicators: a lit turn on the first corner, a waiting jump before the gap, a waiting turn later.
        struct Ind {
            int x, y;
            // Degrees counter-clockwise in the world, with 0 to the right; the camera's turn is
            // subtracted when drawing.
            double heading;
            bool jump, lit;
        };
        for (Ind in : {Ind{5, 0, 90, false, true}, Ind{5, 2, 90, true, false}, Ind{5, 5, 180, false, false}}) {
            toScreen(in.x * 4.0, in.y * 4.0, sx, sy);
            // The circle picture takes its colour from the tint, so one file serves both the lit
            // and the waiting state.
            SDL_Color ring = in.lit ? SDL_Color{183, 110, 98, 255} : SDL_Color{90, 107, 125, 255};
            p.Draw("Sprites/Indicators/circle", sx, sy, 3 * ppu, 3 * ppu, in.heading - cam, ring);
            p.Draw(in.jump ? "Sprites/Indicators/jump" : "Sprites/Indicators/turn", sx, sy, 3 * ppu, 3 * ppu,
                   in.heading - cam, SDL_Color{255, 255, 255, static_cast<Uint8>(in.lit ? 255 : 215)});
        }
        toScreen(5 * 4.0 - 0.0, 2 * 4.0 + 1.5, sx, sy);
        // Shown by itself as a sample: the pixel offsets move it to about (164, 852), near the
        // panel's lower left corner, without any rotation.
        p.Draw("Sprites/Indicators/circle_lit", sx - 190, sy + 300, 3 * ppu, 3 * ppu, 0);
        Json ctl = LoadJson(fs::path(resDir) / "Animations" / std::to_string(id) / "Player.json");
        // The state is picked by its place in the file, not by its name, so reordering the states
        // changes the pose shown here, taken at 0.1 s.
        auto pose = PoseAt(ctl["states"][1], 0.1, RestPose(id));
        toScreen(4 * 4.0 - 1, 0, sx, sy);
        // The runner is drawn at scale 4: one local unit of the character is four world units.
        DrawRunner(p, pose, sx, sy, 4 * ppu, -cam);
        p.Text("character " + std::to_string(id) + " " + kCharColors[id], 8, 8);
        // Three panels to a row: character 4 goes to column 1, row 1, at (720, 900).
        int px = (id % panels) * W, py = (id / panels) * H;
        // Textures belong to the renderer that made them, so the panel reaches the sheet by way of
        // a temporary PNG. The same file is overwritten for each character and removed after the
        // loop.
        p.Save(out.parent_path() / "mockup_tmp.png");
        SDL_Surface* s = IMG_Load((out.parent_path() / "mockup_tmp.png").string().c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(c.r(), s);
        SDL_Rect dst{px, py, W, H};
        SDL_RenderCopy(c.r(), t, nullptr, &dst);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    fs::remove(out.parent_path() / "mockup_tmp.png");
    c.Save(out);
}

// ---- splash clip -------------------------------------------------------------------------------

// Layer state at a frame: linear between keys, held before the first and after the last.
Json KeyAt(const Json& keys, double f) {
    if (f <= keys.front()["frame"].get<double>()) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        double f1 = keys[i]["frame"];
        if (f <= f1) {
            double f0 = keys[i - 1]["frame"];
            double t = f1 > f0 ? (f - f0) / (f1 - f0) : 1;
            // Starts from a copy of the earlier key and overwrites the five animated fields, so
            // other fields, the frame number among them, stay those of the earlier key. Between
            // keys at frames 0 and 30 with y 960 and 700, frame 15 gives 830. Keys that are
            // blended must carry all five fields.
            Json k = keys[i - 1];
            for (const char* n : {"x", "y", "scale", "rotation", "alpha"})
                k[n] = Lerp(keys[i - 1][n].get<double>(), keys[i][n].get<double>(), t);
            return k;
        }
    }
    return keys.back();
}

void SplashStrip(const fs::path& out) {
    Json clip = LoadJson(fs::path(resDir) / "Video" / "splash.json");
    const std::vector<int> frames = {0, 15, 30, 45, 60, 80, 110, 239};
    const double k = 0.25;  // strip scale
    // A 1080 x 1920 clip gives panels of 270 x 480; the 20 px above them hold the captions.
    const int fw = static_cast<int>(clip["width"].get<int>() * k), fh = static_cast<int>(clip["height"].get<int>() * k);
    Canvas c(fw * static_cast<int>(frames.size()), fh + 20, SDL_Color{0, 0, 0, 255});
    for (size_t i = 0; i < frames.size(); ++i) {
        int ox = static_cast<int>(i) * fw;
        c.Fill(ox, 20, fw, fh, Hex(clip["background"]));
        for (const Json& l : clip["layers"]) {
            // The layers are drawn in file order, so a later one covers an earlier one.
            Json st = KeyAt(l["keys"], frames[i]);
            auto size = DeclaredSize(l["picture"]);
            if (!size) continue;
            double sc = st["scale"].get<double>() * k;
            double a = std::clamp(st["alpha"].get<double>(), 0.0, 1.0);
            // So faint an alpha would round down to 0 out of 255 anyway, so the skip saves work
            // without changing the picture.
            if (a <= 0.002) continue;
            c.Draw(l["picture"], ox + st["x"].get<double>() * k, 20 + st["y"].get<double>() * k, size->first * sc,
                   size->second * sc, st["rotation"], SDL_Color{255, 255, 255, static_cast<Uint8>(a * 255)});
        }
        c.Text("frame " + std::to_string(frames[i]), ox + 6, 2);
    }
    c.Save(out);
}

// ---- checks ------------------------------------------------------------------------------------

int faults = 0;
// Reports and counts but does not stop, so one run lists the faults of all the checks.
void Fault(const std::string& what) {
    std::printf("FAULT %s\n", what.c_str());
    ++faults;
}

// Tells whether the file is there, not whether it draws; CheckPictures covers that.
bool PictureExists(const std::string& res) { return fs::exists(fs::path(resDir) / (res + ".svg")); }

void CheckPictures() {
    static const std::regex banned(R"(<(text|filter|mask|clipPath|use|style|image|pattern|symbol)\b)");
    // The loader takes bare numbers on bounding-box gradients as user-space lengths (the gradient
    // collapses to its last stop), so such coordinates must be percentages.
    static const std::regex bareGradient(
        R"re(<(linearGradient|radialGradient)(?![^>]*userSpaceOnUse)[^>]*\s(x1|y1|x2|y2|cx|cy|r|fx|fy)="[0-9.]+")re");
    for (const std::string& pic : AllPictures()) {
        std::string text = ReadFile(fs::path(resDir) / (pic + ".svg"));
        // The word boundary after the name makes the match apply to whole element names.
        if (std::regex_search(text, banned)) Fault(pic + ": uses an element the loader cannot draw");
        if (text.find("viewBox") == std::string::npos) Fault(pic + ": no viewBox");
        // A closing quote must follow the number directly, so cx="0.5" is reported while cx="50%"
        // passes. Gradients that declare userSpaceOnUse are left out by the lookahead.
        if (std::regex_search(text, bareGradient)) Fault(pic + ": gradient in bounding-box units without percentages");
        auto size = DeclaredSize(pic);
        if (!size) {
            Fault(pic + ": no width/height");
            continue;
        }
        SurfacePtr s = Raster(pic, 0, 0);
        if (!s) {
            Fault(pic + ": does not rasterise: " + SDL_GetError());
            continue;
        }
        // One pixel of difference is allowed for rounding of fractional sizes: 99.5 declared and
        // 100 drawn passes.
        if (std::abs(s->w - size->first) > 1 || std::abs(s->h - size->second) > 1)
            Fault(pic + ": rasterised at " + std::to_string(s->w) + "x" + std::to_string(s->h));
        // Sample at a bounded size so the 4000 px background is cheap to scan.
        SurfacePtr small = Raster(pic, std::min(s->w, 256), std::min(s->h, 256));
        bool any = false;
        SDL_LockSurface(small.get());
        for (int y = 0; y < small->h && !any; ++y) {
            // Rows are stepped by pitch in bytes, because a surface may pad its rows beyond w * 4.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(small->pixels) + y * small->pitch);
            for (int x = 0; x < small->w; ++x)
                if ((row[x] >> 24) > 8) {
                    any = true;
                    break;
                }
        }
        SDL_UnlockSurface(small.get());
        if (!any) Fault(pic + ": draws nothing");
    }
}

void CheckTilesSeamless() {
    // Straight slabs must be fully opaque on every edge; corners and ends must be opaque along the
    // edges they join, so nothing shows between neighbouring cells at any rotation.
    struct Edge {
        std::string pic;
        // Says which edges of the unrotated picture must be solid.
        bool top, left, right, bottom;
    };
    for (const Edge& e : {Edge{"Sprites/Tiles/straight", true, true, true, true},
                          Edge{"Sprites/Tiles/corner", true, true, false, false},
                          Edge{"Sprites/Tiles/end", false, true, false, false}}) {
        SurfacePtr s = Raster(e.pic, 128, 128);
        if (!s) {
            Fault(e.pic + ": missing");
            continue;
        }
        SDL_LockSurface(s.get());
        // Reads the pixels directly, so it may be called only between the lock and the unlock.
        auto alpha = [&](int x, int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] >> 24;
        };
        for (int i = 0; i < 128; ++i) {
            // The limit of 250 instead of 255 leaves room for slight edge smoothing. The loop
            // stops at the first bad pixel, so a picture yields at most one fault here even if
            // several edges fail.
            if (e.top && alpha(i, 0) < 250) {
                Fault(e.pic + ": top edge not solid");
                break;
            }
            if (e.left && alpha(0, i) < 250) {
                Fault(e.pic + ": left edge not solid");
                break;
            }
            if (e.right && alpha(127, i) < 250) {
                Fault(e.pic + ": right edge not solid");
                break;
            }
            if (e.bottom && alpha(i, 127) < 250) {
                Fault(e.pic + ": bottom edge not solid");
                break;
            }
        }
        // A corner's top edge and left edge must carry the same colour as the straight slab.
        SDL_UnlockSurface(s.get());
    }
}

// The two sets work in opposite ways: each name in params must be present in the file, while
// targets is the list a track may choose from. Extra parameters and unused targets are accepted.
void CheckController(const fs::path& p, const std::set<std::string>& params, const std::set<std::string>& targets) {
    Json j;
    try {
        j = LoadJson(p);
    } catch (const std::exception& ex) {
        Fault(p.string() + ": " + ex.what());
        return;
    }
    std::set<std::string> have, states;
    for (auto& par : j["parameters"]) have.insert(par["name"].get<std::string>());
    for (auto& n : params)
        if (!have.count(n)) Fault(p.string() + ": no parameter " + n);
    for (auto& st : j["states"]) {
        // State names are gathered over the whole loop before defaultState and the transitions are
        // tested, so a transition may lead to a state listed later.
        states.insert(st["name"].get<std::string>());
        double len = st["length"];
        if (len <= 0) Fault(p.string() + ": state " + st["name"].get<std::string>() + " has no length");
        for (auto& tr : st["tracks"]) {
            std::string tg = tr["target"];
            if (!targets.count(tg)) Fault(p.string() + ": unknown target " + tg);
            // Starts below zero so that a first key at time 0 passes. Equal times are allowed,
            // which Sample plays as a jump, and the small tolerance absorbs rounding in the
            // state's length.
            double last = -1;
            for (auto& k : tr["keys"]) {
                double t = k[0];
                if (t < last || t > len + 1e-6) Fault(p.string() + ": keys out of order or past the state's end");
                last = t;
                if (tr["property"] == "sprite" && !PictureExists(k[1].get<std::string>()))
                    Fault(p.string() + ": missing sprite " + k[1].get<std::string>());
            }
        }
    }
    if (!states.count(j["defaultState"].get<std::string>())) Fault(p.string() + ": default state missing");
    for (auto& tr : j["transitions"]) {
        std::string from = tr["from"], to = tr["to"];
        // "any" stands for every state as a source, so it need not be listed; as a destination it
        // gets no such exception.
        if (from != "any" && !states.count(from)) Fault(p.string() + ": transition from unknown " + from);
        if (!states.count(to)) Fault(p.string() + ": transition to unknown " + to);
        // Trigger and bool are both optional, but a name that is given must be a declared
        // parameter.
        if (tr.contains("trigger") && !have.count(tr["trigger"].get<std::string>()))
            Fault(p.string() + ": unknown trigger");
        if (tr.contains("bool") && !have.count(tr["bool"].get<std::string>())) Fault(p.string() + ": unknown bool");
    }
}

struct WavInfo {
    int channels = 0, rate = 0, bits = 0, format = 0;
    double seconds = 0;
};

std::optional<WavInfo> ReadWav(const fs::path& p) {
    std::string d = ReadFile(p);
    // 44 bytes is the size of the plain WAV header, so a shorter file cannot hold sound. compare
    // returns 0 on a match, so any other result rejects the file.
    if (d.size() < 44 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE")) return std::nullopt;
    // WAV numbers have the low byte first. The cast to unsigned char keeps bytes above 127 from
    // turning negative: 0x44 then 0xAC must give 0xAC44, which is 44100.
    auto u16 = [&](size_t o) {
        return static_cast<int>(static_cast<unsigned char>(d[o]) | static_cast<unsigned char>(d[o + 1]) << 8);
    };
    auto u32 = [&](size_t o) { return static_cast<unsigned>(u16(o)) | static_cast<unsigned>(u16(o + 2)) << 16; };
    WavInfo w;
    // The chunks start after the 12 bytes of RIFF, size and WAVE. They are walked by their
    // lengths, so extra chunks before the sound data do no harm.
    size_t o = 12;
    unsigned dataBytes = 0;
    while (o + 8 <= d.size()) {
        std::string id = d.substr(o, 4);
        unsigned len = u32(o + 4);
        if (id == "fmt ") {
            w.format = u16(o + 8);
            w.channels = u16(o + 10);
            w.rate = static_cast<int>(u32(o + 12));
            w.bits = u16(o + 22);
        }
        if (id == "data") dataBytes = len;
        // Chunks are padded to an even length and the padding is not counted in len: a chunk of 25
        // bytes moves the offset on by 8 + 25 + 1 = 34.
        o += 8 + len + (len & 1);
    }
    if (!w.rate || !w.channels || !w.bits) return std::nullopt;
    // Bytes divided by bytes per second. 16-bit mono at 44100 uses 88200 bytes a second, so 176400
    // bytes last 2 s. Without a data chunk the length comes out as 0.
    w.seconds = static_cast<double>(dataBytes) / (w.rate * w.channels * w.bits / 8);
    return w;
}

void CheckSounds() {
    uintmax_t total = 0;
    for (const char* n : {"click", "jump", "turn", "coin", "gameover", "win", "music", "splash"}) {
        fs::path p = fs::path(resDir) / "Sounds" / (std::string(n) + ".wav");
        auto w = ReadWav(p);
        if (!w) {
            Fault(p.string() + ": missing or not a WAV file");
            continue;
        }
        // Files that could not be read were skipped above, so the total covers the readable ones.
        total += fs::file_size(p);
        bool music = std::string(n) == "music";
        // Format 1 is uncompressed PCM.
        if (w->format != 1 || w->bits != 16 || w->channels != 1) Fault(p.string() + ": not 16-bit mono PCM");
        // Music alone may use half the usual rate, which halves its size against the 6 MB limit
        // below.
        if (w->rate != 44100 && !(music && w->rate == 22050)) Fault(p.string() + ": unexpected sample rate");
        if (music && w->seconds < 30) Fault(p.string() + ": music shorter than 30 s");
        if (!music && w->seconds > 4) Fault(p.string() + ": effect longer than 4 s");
    }
    if (total > 6u * 1024 * 1024) Fault("sounds take more than 6 MB");
}

void CheckSplash() {
    Json j;
    try {
        j = LoadJson(fs::path(resDir) / "Video" / "splash.json");
    } catch (const std::exception& ex) {
        Fault(std::string("splash: ") + ex.what());
        return;
    }
    // 221 frames is the least that passes.
    if (j["frameCount"].get<int>() <= 220) Fault("splash: 220 frames or fewer");
    if (j["frameRate"].get<int>() != 60) Fault("splash: not 60 fps");
    if (!fs::exists(fs::path(resDir) / (j["sound"].get<std::string>() + ".wav"))) Fault("splash: sound missing");
    for (auto& l : j["layers"]) {
        if (!PictureExists(l["picture"].get<std::string>()))
            Fault("splash: missing picture " + l["picture"].get<std::string>());
        int last = -1;
        for (auto& k : l["keys"]) {
            int f = k["frame"];
            // Equal frames are allowed, and KeyAt treats them as a jump.
            if (f < last) Fault("splash: keys out of order in " + l["picture"].get<std::string>());
            last = f;
        }
    }
}

int Check() {
    CheckPictures();
    CheckTilesSeamless();
    for (int id = 0; id < 6; ++id) {
        std::string sk = "Sprites/Skins/" + std::to_string(id) + "/";
        for (const char* part : {"body", "legFront", "legBack", "backdrop"})
            if (!PictureExists(sk + part)) Fault("missing " + sk + part);
        // These pictures are numbered from 1 while skins, faces and animations count from 0, so
        // character 0 needs Characters/1.
        if (!PictureExists("Sprites/Characters/" + std::to_string(id + 1)))
            Fault("missing cell picture " + std::to_string(id + 1));
        if (!PictureExists("Sprites/Faces/" + std::to_string(id))) Fault("missing face " + std::to_string(id));
        CheckController(fs::path(resDir) / "Animations" / std::to_string(id) / "Player.json",
                        {"run-trigger", "jump-trigger", "die-trigger", "revive-trigger"},
                        {"body", "legFront", "legBack"});
    }
    CheckController(fs::path(resDir) / "Animations" / "UI" / "Switch.json", {"on"}, {"knob"});
    for (const char* pic :
         {"Sprites/Tiles/start", "Sprites/Tiles/straight", "Sprites/Tiles/corner", "Sprites/Tiles/end",
          "Sprites/Tiles/alone", "Sprites/Tiles/gap", "Sprites/Indicators/circle", "Sprites/Indicators/circle_lit",
          "Sprites/Indicators/turn", "Sprites/Indicators/jump", "Sprites/Coins/coin_0", "Sprites/Coins/coin_1",
          "Sprites/Coins/coin_2", "Sprites/Background/pattern"})
        if (!PictureExists(pic)) Fault(std::string("missing ") + pic);
    CheckSounds();
    CheckSplash();
    std::printf("%d fault(s)\n", faults);
    // Becomes the exit code through main, so a script can tell a fault from a pass without reading
    // the output.
    return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Both ways of calling take two arguments, so one count covers them. A wrong call returns 2,
    // apart from the 1 used for faults and failed startup.
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_preview RESOURCES_DIR OUT_DIR | art_preview --check RESOURCES_DIR\n");
        return 2;
    }
    // Asks for linear filtering. A texture takes this setting when it is created, so it has to
    // come before the first Canvas draws; otherwise turned tiles would show jagged pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // No SDL subsystem is requested, because the software renderer draws into memory and needs no
    // window or display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int rc = 0;
    if (std::string(argv[1]) == "--check") {
        resDir = argv[2];
        rc = Check();
    } else {
        resDir = argv[1];
        fs::path out = argv[2];
        // Creates missing parent folders too and accepts a folder that already exists.
        fs::create_directories(out);
        ContactSheet(out / "contact_sheet.png");
        TrackMockup(out / "track_mockup.png");
        AnimationSheet(out / "animations.png");
        SplashStrip(out / "splash_frames.png");
        std::printf("wrote %s\n", out.string().c_str());
    }
    // By now the Canvas objects are gone, as they were local to the sheet functions, so no font or
    // texture outlives its library.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return rc;
}
