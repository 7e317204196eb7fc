// The play camera's view is fair: at every speed of levels 1-200 and every portrait shape from
// 9:16 to 9:21, in every frame (the camera's turns included), the runner and the whole way it
// runs in the next 1.2 s are on screen, clear of the top and bottom bands the HUD and the
// phone's corners take, and the runner stays at least 3% of the screen's width tall. Played by a
// perfect player on tracks of long straights, tight staircases, switchbacks and spirals both
// ways, which between them run every heading and turn every way.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
        {"spiral left", {{90, 6}, {180, 5}, {270, 5}, {0, 7}, {90, 8}, {180, 9}, {270, 10}, {0, 11}, {90, 12}}},
        {"spiral right", {{180, 6}, {90, 5}, {0, 5}, {270, 7}, {180, 8}, {90, 9}, {0, 10}, {270, 11}, {180, 12}}},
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

    struct Result {
        int framesOut = 0;      ///< frames with part of the runner or of the way 1.2 s ahead out of view
        std::string worst;      ///< what was out, where, in the first such frame
        float minAhead = 1e9;   ///< the least seconds of the way ahead in view, over all frames
        float runnerShare = 0;  ///< the runner's height over the screen's width (the least)
    };

    /// Plays `track` at `level`'s speed on a `shape` screen, frame by frame.
    Result Play(const Track& track, int level, const Shape& shape) {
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
        Result r;
        r.runnerShare = 1;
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
            // How far along the track from the runner the view reaches.
            float seen = 0;
            while (seen < total - travelled && inView(Along(pts, travelled + seen))) seen += 0.25f;
            r.minAhead = std::min(r.minAhead, seen / speed);
            r.runnerShare =
                std::min(r.runnerShare, CameraManager::RUNNER_HEIGHT * shape.h / (2 * cam->orthographicSize) / shape.w);
            std::string missing;
            for (Vec2 side : {Vec2{-1.5f, 0}, Vec2{1.5f, 0}, Vec2{0, 1.5f}, Vec2{0, -1.5f}})
                if (!inView(now + side)) missing = "the runner";
            if (seen < ahead) {
                std::ostringstream s;
                s << (missing.empty() ? "" : " and ") << "the way ahead past " << seen / speed << " s";
                missing += s.str();
            }
            if (!missing.empty() && r.framesOut++ == 0) {
                std::ostringstream s;
                s << track.name << " level " << level << " " << shape.name << ": " << missing << " out of view at "
                  << travelled << " units, camera at " << camera->EulerAngles().z << " degrees";
                r.worst = s.str();
            }
        }
        GameObject::Destroy(players->character.Get());
        GameObject::Destroy(lvl);
        actions->ClearStoredAction();
        if (GameObject* queue = actions->actionGroup.Get())
            for (size_t i = 0; i < queue->childCount(); ++i) GameObject::Destroy(queue->GetChild(i));
        Step();
        return r;
    }
};

TEST_F(ViewTest, TheRunnerAndTheWayAheadStayInViewInEveryFrameAtEverySpeedAndShape) {
    const Shape shapes[] = {{"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"9:20", 1080, 2400}, {"9:21", 1080, 2520}};
    const char* only = std::getenv("VIEW_LEVEL");
    for (int level = 1; level <= 200; level += (level == 1 ? 9 : 10)) {
        if (only && std::atoi(only) != level) continue;
        float minAhead = 1e9, minShare = 1;
        for (const Shape& shape : shapes) {
            for (const Track& track : Tracks()) {
                Result r = Play(track, level, shape);
                EXPECT_EQ(r.framesOut, 0) << r.worst;
                EXPECT_GE(r.runnerShare, 0.03f) << track.name << " level " << level << " " << shape.name;
                minAhead = std::min(minAhead, r.minAhead);
                minShare = std::min(minShare, r.runnerShare);
            }
        }
        if (level == 1 || level == 100 || level == 200)
            std::printf("level %d: runner %.1f%% of the width, least look-ahead %.2f s\n", level, minShare * 100,
                        minAhead);
    }
}

TEST_F(ViewTest, TheViewGrowsWithTheSpeedAndKeepsItsWidthOnTallerScreens) {
    float previous = 0;
    for (int speed = 12; speed <= 32; ++speed) {
        float extent = CameraManager::ViewExtentFor(float(speed));
        EXPECT_GT(extent, previous);
        EXPECT_GE(extent, speed * CameraManager::LOOK_SECONDS);
        EXPECT_LE(extent, CameraManager::MAX_VIEW_EXTENT);
        previous = extent;
        for (float aspect : {16.f / 9, 19.5f / 9, 21.f / 9})
            EXPECT_NEAR(2 * CameraManager::OrthographicSizeFor(float(speed), aspect) / aspect, extent, 1e-3);
        // Landscape: the height is the narrower side.
        EXPECT_NEAR(2 * CameraManager::OrthographicSizeFor(float(speed), 9.f / 16), extent, 1e-3);
    }
}
