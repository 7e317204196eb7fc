/*
 * Builds a grid and a generator object by hand and wires the second to the first, with tile kinds
 * that have names but no pictures.
 */
#include "levels/StandaloneGenerator.h"

#include "levels/LevelFileData.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Tilemap.h"

LevelGeneratorReborn* MakeStandaloneGenerator() {
    GameObject* grid = GameObject::Create("Grid");
    grid->AddComponent<Grid>();
    auto* generator = GameObject::Create("Generator")->AddComponent<LevelGeneratorReborn>();
    generator->grid = grid;
    generator->baseTile = TileBase::Make(BASE_TILE, nullptr);
    generator->startTile = TileBase::Make(START_TILE, nullptr);
    // The gap is the one kind made without a collider, so it gives the runner no ground.
    generator->jumpTile = TileBase::Make(JUMP_TILE, nullptr, TileBase::ColliderType::None);
    generator->layerName = "Level";
    generator->layerMask = LayerMask::NameToLayer(generator->layerName);
    return generator;
}
