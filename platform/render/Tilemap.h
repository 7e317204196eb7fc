#pragma once
// Tile grids and tile maps.
//
// A Grid's cells are one world unit. A Tilemap (on the Grid's object or a child of it) maps
// cells (x, y, z) to tile kinds. The tile in cell (x, y) is centred on the point
// (x, y) + tileAnchor of the tile map's own frame, and drawn and shaped at its cell's scale times
// the one-unit natural size, turned by the cell's rotation about z: a tile of scale 4 covers
// x-2..x+2. A cell's transform belongs to the cell: putting a tile in it keeps the transform
// already set, removing the tile clears it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Picture;

/// A tile kind: shared by every cell that holds it.
class TileBase {
public:
    enum class ColliderType { None, Grid };
    std::string name;
    std::shared_ptr<Picture> sprite;  ///< nullptr: the tile draws nothing
    Color color{1, 1, 1, 1};
    ColliderType colliderType = ColliderType::Grid;
    static std::shared_ptr<TileBase> Make(std::string name, std::shared_ptr<Picture> sprite,
                                          ColliderType shape = ColliderType::Grid);
};
using Tile = TileBase;

struct BoundsInt {
    Vec3Int position;  ///< the lowest cell
    Vec3Int size;      ///< cells along each axis (0 when empty)
    Vec3Int min() const { return position; }
    /// One past the highest cell on each axis.
    Vec3Int max() const { return position + size; }
    bool Contains(Vec3Int c) const {
        return c.x >= position.x && c.y >= position.y && c.z >= position.z && c.x < max().x && c.y < max().y &&
            c.z < max().z;
    }
};

class Grid : public Cloneable<Grid> {
public:
    Vec3 cellSize{1, 1, 0};
};

/// Components on a tile map's object that want to hear about changed cells (its collider).
class TilemapListener {
public:
    virtual ~TilemapListener() = default;
    virtual void OnTilemapCellChanged(Vec3Int cell) = 0;
};

class Tilemap : public Cloneable<Tilemap> {
public:
    struct Cell {
        std::shared_ptr<TileBase> tile;  // null: a transform without a tile yet
        float rotation = 0;              // degrees about z
        Vec2 scale{1, 1};
    };
    struct CellLess {  // z, then y, then x: the enumeration order
        bool operator()(const Vec3Int& a, const Vec3Int& b) const {
            if (a.z != b.z) return a.z < b.z;
            if (a.y != b.y) return a.y < b.y;
            return a.x < b.x;
        }
    };
    using CellMap = std::map<Vec3Int, Cell, CellLess>;

    Vec3 tileAnchor{0, 0, 0};
    Color color{1, 1, 1, 1};

    /// Puts `tile` in the cell (nullptr removes the tile and the cell's transform).
    void SetTile(Vec3Int cell, std::shared_ptr<TileBase> tile);
    TileBase* GetTile(Vec3Int cell) const;
    bool HasTile(Vec3Int cell) const { return GetTile(cell) != nullptr; }
    /// Sets the cell's rotation (degrees about z) and scale; kept when a tile is put in later.
    void SetCellTransform(Vec3Int cell, float rotationDegrees, Vec2 scale);
    void SetCellTransform(Vec3Int cell, float rotationDegrees, float scale) {
        SetCellTransform(cell, rotationDegrees, Vec2{scale, scale});
    }
    float GetCellRotation(Vec3Int cell) const;
    Vec2 GetCellScale(Vec3Int cell) const;
    /// Removes every tile.
    void ClearAllTiles();
    /// Number of cells holding a tile.
    size_t tileCount() const { return tileCount_; }

    /// The smallest box of cells holding every tile (size 0 when there is none).
    BoundsInt cellBounds() const;
    /// Cells holding a tile, x fastest, then y, then z, ascending.
    std::vector<Vec3Int> Cells() const;
    /// Raw cell table in enumeration order (cells with a transform but no tile included).
    const CellMap& cellTable() const { return cells_; }

    /// Centre of a cell's tile in the tile map's own frame.
    Vec3 GetCellCenterLocal(Vec3Int cell) const;
    Vec3 GetCellCenterWorld(Vec3Int cell) const;
    /// The cell whose one-unit square holds a world point.
    Vec3Int WorldToCell(Vec3 world) const;

private:
    void Changed(Vec3Int cell);
    CellMap cells_;
    size_t tileCount_ = 0;
};

/// Draws a tile map's tiles with their rotation and scale; drawn with sprites in sortingOrder.
class TilemapRenderer : public Cloneable<TilemapRenderer> {
public:
    int sortingOrder = 0;
    /// Drawing is skipped for cells beyond this distance (tile map units) outside the view.
    Vec3 chunkCullingBounds{0, 0, 0};
};
