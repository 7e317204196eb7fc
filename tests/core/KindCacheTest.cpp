// The per-type answers the frame's walks use instead of a dynamic_cast per component: the same
// answer as the cast, worked out once per type, however many types a scene has.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/KindCache.h"
#include "platform/render/Sprite.h"
#include "tests/support/EngineTest.h"

namespace {
template <int N>
struct Plain : Cloneable<Plain<N>> {};
template <int N>
struct FancySprite : Cloneable<FancySprite<N>, Sprite> {};

int g_classified = 0;
uint32_t IsSprite(const Component& c) {
    ++g_classified;
    return dynamic_cast<const Sprite*>(&c) ? 1u : 0u;
}

template <int... N>
void AddEach(GameObject* g, std::integer_sequence<int, N...>) {
    (g->AddComponent<Plain<N>>(), ...);
    (g->AddComponent<FancySprite<N>>(), ...);
}
}  // namespace

class KindCacheTest : public EngineTest {};

TEST_F(KindCacheTest, AnswersAsTheCastDoesOncePerTypeThroughManyTypes) {
    GameObject* g = GameObject::Create("many");
    AddEach(g, std::make_integer_sequence<int, 90>{});  // 180 types: the table grows twice
    g->AddComponent<Sprite>();
    g->AddComponent<Plain<3>>();  // a type met before
    KindCache kinds(&IsSprite);
    g_classified = 0;
    for (int round = 0; round < 3; ++round)
        for (auto& c : g->components()) {
            const Component& component = *c;
            EXPECT_EQ(kinds.Of(component), dynamic_cast<Sprite*>(c.get()) ? 1u : 0u) << typeid(component).name();
        }
    EXPECT_EQ(g_classified, 181);  // each of the 181 types once, whatever the rounds
}
