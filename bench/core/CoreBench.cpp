// Frame-loop costs: a frame of many updating objects, and many running tweens.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"

namespace {
struct Spinner : Cloneable<Spinner> {
    float angle = 0;
    void Update() override {
        angle += 1.f;
        gameObject()->localEulerAngles.z = angle;
    }
};

void BM_FrameOf1000UpdatingObjects(benchmark::State& state) {
    Log::SetStderr(false);
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    Engine::Frame(1.0 / 60);  // starts
    for (auto _ : state) Engine::Frame(1.0 / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Advance1000Tweens(benchmark::State& state) {
    Log::SetStderr(false);
    Engine::Reset();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 1000; ++i) objs.push_back(GameObject::Create("t"));
    // Long tweens so none ends during the run; half move, half scale.
    for (int i = 0; i < 1000; ++i) {
        if (i % 2)
            Tween::Move(objs[size_t(i)], {100, 0, 0}, 1e6f).SetEase(Ease::InOutQuad);
        else
            Tween::Scale(objs[size_t(i)], {2, 2, 2}, 1e6f);
    }
    Engine::Frame(1.0 / 60);
    for (auto _ : state) Engine::Frame(1.0 / 60);  // no components: the frame is the tween phase
    Engine::Reset();
}
BENCHMARK(BM_Advance1000Tweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
