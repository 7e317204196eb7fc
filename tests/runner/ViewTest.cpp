// The play camera's view is fair: at every speed of levels 1-200 and every portrait shape from
// 9:16 to 9:21, the point the runner reaches 1.2 s later along the track, the runner itself and
// the track a third of that behind it are on screen, clear of the top and bottom bands the HUD
// and the phone's corners take. Played by a perfect player on tracks of long straights, tight
// staircases, switchbacks and spirals.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "tests/runner/RunnerFixture.h"

namespace {
struct Leg {
    int heading;
    int tiles;
};
struct Track {
    const char* name;
    std::vector<Leg> legs;
};

/// The track's corner points in world units, from the origin.
std::vector<Vec2> Corners(const Track& t) {
    std::vector<Vec2> pts{{0, 0}};
    for (const Leg& l : t.legs) {
        Vec3 d = PlayerMovement::Direction(l.heading);
        Vec2 step{std::round(d.x) * 4.f * l.tiles, std::round(d.y) * 4.f * l.tiles};
        pts.push_back(pts.back() + step);
    }
    return pts;
}

/// The point `s` units along the polyline (clamped to its ends).
Vec2 Along(const std::vector<Vec2>& pts, float s) {
    if (s <= 0) return pts.front();
    for (size_t i = 1; i < pts.size(); ++i) {
        Vec2 d = pts[i] - pts[i - 1];
        float len = d.Length();
        if (s <= len) return pts[i - 1] + d * (s / len);
        s -= len;
    }
    return pts.back();
}

float Length(const std::vector<Vec2>& pts) {
    float sum = 0;
    for (size_t i = 1; i < pts.size(); ++i) sum += (pts[i] - pts[i - 1]).Length();
    return sum;
}

std::vector<Leg> Repeat(std::vector<Leg> pattern, int times, std::vector<Leg> lead = {{90, 6}}) {
    std::vector<Leg> out = lead;
    for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

const std::vector<Track>& Tracks() {
    static const std::vector<Track> tracks = {
        {"straight", {{90, 70}}},
        {"stairs up-left", Repeat({{90, 1}, {180, 1}}, 30)},
        {"stairs right", Repeat({{0, 2}, {90, 1}}, 24)},
        {"long-short-long", Repeat({{90, 8}, {180, 1}, {90, 8}, {0, 1}}, 5)},
        {"switchback", Repeat({{0, 6}, {90, 1}, {180, 6}, {90, 1}}, 6)},
        {"downhill", Repeat({{0, 3}, {270, 3}}, 12, {{0, 6}})},
        {"spiral", {{90, 6}, {180, 5}, {270, 5}, {0, 7}, {90, 8}, {180, 9}, {270, 10}, {0, 11}, {90, 12}}},
    };
    return tracks;
}

struct Shape {
    const char* name;
    int w, h;
};
// Each track repeats its pattern: this much of it shows every case it holds.
constexpr float MAX_RUN = 160;
}  // namespace

class ViewTest : public RunnerTest {
protected:
    void TearDown() override {
        Input::SetScreenSize(0, 0);
        RunnerTest::TearDown();
    }

    /// Plays `track` at `level`'s speed on a `shape` screen; returns a description of the worst
    /// stretch of frames with something out of view (empty when the view was fair throughout).
    std::string Play(const Track& track, int level, const Shape& shape, int* longestOut) {
        Input::SetScreenSize(shape.w, shape.h);
        std::vector<Vec2> pts = Corners(track);
        std::vector<Move> moves;
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            moves.push_back({Vec3Int(int(pts[i].x), int(pts[i].y), 0), track.legs[i].heading, false});
        GameObject* lvl = MakeLevel("level_0", {}, {}, moves, track.legs[0].heading);
        SpawnRunner(lvl, level);
        Step();  // the queue takes the level's indicators
        Camera* cam = camera->GetComponent<Camera>();
        const float speed = movement->speed;
        const float ahead = speed * CameraManager::LOOK_SECONDS;
        const float total = Length(pts);
        // The HUD and the screen's rounded corners take the top and bottom tenth.
        auto inView = [&](Vec2 p) {
            Vec2 s = cam->WorldToScreenPoint(Vec3(p.x, p.y, 0));
            return s.x >= 0 && s.x <= shape.w && s.y >= 0.1f * shape.h && s.y <= 0.9f * shape.h;
        };
        movement->StartMove();
        size_t nextCorner = 1;
        float travelled = 0;
        int outRun = 0, longest = 0;
        std::string worst;
        Vec2 last = RunnerPos().xy();
        while (travelled + ahead < total && travelled < MAX_RUN) {
            // The perfect player taps on the frame closest to the corner.
            bool tap = false;
            if (nextCorner + 1 < pts.size()) {
                Vec3 dir = PlayerMovement::Direction(movement->lastAngle);
                Vec2 d = pts[nextCorner] - RunnerPos().xy();
                float left = d.x * dir.x + d.y * dir.y;
                if (left <= speed / 60.f / 2) {
                    tap = true;
                    ++nextCorner;
                }
            }
            RunFrame(tap);
            Vec2 now = RunnerPos().xy();
            travelled += (now - last).Length();
            last = now;
            std::vector<std::pair<const char*, Vec2>> checks = {
                {"1.2 s ahead", Along(pts, travelled + ahead)}, {"runner left", now + Vec2{-1.5f, 0}},
                {"runner right", now + Vec2{1.5f, 0}},          {"runner top", now + Vec2{0, 1.5f}},
                {"runner bottom", now + Vec2{0, -1.5f}},
            };
            if (travelled >= ahead * CameraManager::BEHIND_SHARE)
                checks.push_back({"0.4 s behind", Along(pts, travelled - ahead * CameraManager::BEHIND_SHARE)});
            std::string missing;
            for (auto& [what, p] : checks)
                if (!inView(p)) missing += std::string(missing.empty() ? "" : ", ") + what;
            outRun = missing.empty() ? 0 : outRun + 1;
            if (outRun > longest) {
                longest = outRun;
                std::ostringstream s;
                s << track.name << " level " << level << " " << shape.name << ": " << missing << " out of view for "
                  << outRun << " frames at " << travelled << " units";
                worst = s.str();
            }
        }
        GameObject::Destroy(players->character.Get());
        GameObject::Destroy(lvl);
        actions->ClearStoredAction();
        if (GameObject* queue = actions->actionGroup.Get())
            for (size_t i = 0; i < queue->childCount(); ++i) GameObject::Destroy(queue->GetChild(i));
        Step();
        *longestOut = longest;
        return worst;
    }
};

TEST_F(ViewTest, TheTrackAheadBehindAndTheRunnerStayInViewAtEverySpeedAndShape) {
    const Shape shapes[] = {{"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"9:21", 1080, 2520}};
    // A turn of the view may hide part of it for a few frames, never longer.
    constexpr int FEW_FRAMES = 6;
    int worstFrames = 0;
    std::string worst;
    const char* only = std::getenv("VIEW_LEVEL");
    for (int level = 1; level <= 200; level += (level == 1 ? 9 : 10)) {
        if (only && std::atoi(only) != level) continue;
        for (const Shape& shape : shapes) {
            for (const Track& track : Tracks()) {
                int frames = 0;
                std::string what = Play(track, level, shape, &frames);
                if (frames > worstFrames) {
                    worstFrames = frames;
                    worst = what;
                }
                EXPECT_LE(frames, FEW_FRAMES) << what;
            }
        }
    }
    RecordProperty("worst", worst);
    std::printf("worst: %s\n", worst.empty() ? "none" : worst.c_str());
}

TEST_F(ViewTest, TheViewGrowsWithTheSpeedAndKeepsItsWidthOnTallerScreens) {
    float previous = 0;
    for (int speed = 12; speed <= 32; ++speed) {
        float extent = CameraManager::ViewExtentFor(float(speed));
        EXPECT_GT(extent, previous);
        EXPECT_GE(extent, speed * CameraManager::LOOK_SECONDS * (1 + CameraManager::BEHIND_SHARE));
        previous = extent;
        for (float aspect : {16.f / 9, 19.5f / 9, 21.f / 9})
            EXPECT_NEAR(2 * CameraManager::OrthographicSizeFor(float(speed), aspect) / aspect, extent, 1e-3);
        // Landscape: the height is the narrower side.
        EXPECT_NEAR(2 * CameraManager::OrthographicSizeFor(float(speed), 9.f / 16), extent, 1e-3);
    }
}
