#pragma once
// Reading definition files: a level file (assets/levels/world<n>.json) into a LevelDef, and a
// sample level (a few loose prefabs, sample_level.h) into a SampleLevelDef. Both go through the
// one reader below, whose prefab readers start from the caller's defaults. The whole file is
// read and checked before anything is built, so a bad file builds nothing; the first problem
// stops the read with one message naming the file, the JSON path and what is wrong, e.g.
//   "world0.json: /nodes/1/areas/0/generator/width: expected an integer of at least 1, got 0".
//
// Keys. Everything not marked required is optional and takes the default shown. Vectors are
// arrays of numbers ([x, y, z]; [x, z] for sizes on the ground), colours [r, g, b] or
// [r, g, b, a] with each component in 0..1, angles in degrees about world up. Keys starting with
// "_" are comments and skipped; any other unknown key is an error (it is most often a typo).
//
// A level file:
//   level            required, integer >= 0: the level number; the scene is "World <level>"
//   maxUpgradeLevel  5, integer >= 0: the highest level of every upgrade row
//   player           the start (a player, below)
//   ground           size [40,40] (x, z, each > 0), centre [0,0] (x, z), color
//                    [0.55,0.72,0.45] (the lawn's), paved false (true: no lawn, the paving
//                    shows), fence true (a low wall along the edges): the yard
//   camera           the visible camera relative to the follow camera's rig on the player:
//                    offset [0,21,-13.5] (its height above 0), lookAhead 7 (it looks at the
//                    point that far ahead, +z, of the player), fieldOfView 50 (vertical
//                    degrees, above 0 and at most 120)
//   nodes            required, a list of at least one node, in order:
//     id             required, integer: the node's index in this list (0, 1, 2, ...)
//     name           "Node <id>"
//     nodeBase       10, integer >= 0: base price of the node's staff and coin upgrades
//     nextNodeCost   0, integer >= 0: items to pay, once all areas are bought, before the next
//                    node opens (or the level ends); 0 finishes the node with its last area
//     nextNodeZones  [], the pay zones of that price, required (at least one) when
//                    nextNodeCost > 0; each: name "BuyNode", position [0,0,0], yaw 0,
//                    size [3,2,3] (each > 0), moneyPos [0,0.1,0] (relative to the zone),
//                    hideWhenFinished false (true: once the node is finished, the paid zone's
//                    marking and price label no longer show; the zone itself stays)
//     openModels     [], models shown when the node opens (node 0: from the start)
//     closeModels    [], models shown until the node opens (node 0: never)
//     staffCap       3, integer >= 0: the most helpers the node's staff levels hire (one a level)
//     staffSpawn     [0,0,0]: where the node's helpers appear (world; each next one 0.9 further
//                    along x); they stay hidden with the node's content until the node opens
//     areas          required, a list of at least one area, in area-id order:
//       name         "Area"
//       position     [0,0,0]; yaw 0: the area's frame; all parts below are relative to it,
//                    and by convention the area faces the walkway along its local +z
//       payZone      required: a pay zone (below) whose cost is at least 1
//       generator    a generator (below), off until the area is bought (so it takes no
//                    "active"); here its defaults are name "MoneyArea", position [0,0,-3] (the
//                    centre of the pile) and zoneOffset [0,0,3] (the pick-up zone lies on the
//                    pay zone's spot, which goes away when the area is bought)
//       modle        the finished model, hidden until bought (a model, below); default: at
//                    [0,0,-6.5], one box 4 x 3 x 3 standing on the ground, orange-brown
//       whiteModle   the placeholder shown until then; default: the finished model's position,
//                    yaw and parts, all white (keys given here override that)
//       aiTarget     [0,0,0], relative to the area: the point a helper walks through on its way
//                    to the area's pay zone, so that it comes in from the walkway rather than
//                    across piles and buildings; best a little in front of the pay zone along
//                    +z (the default, the pay zone's own spot, makes it walk straight there)
//   starterSpots     [], sets of starter money spots (below), each refilled by its own manager
//   upgradeZone      position [0,0,0], size [2.5,2,2.5] (each > 0)
//   upgradeRows      base prices in items (each integer >= 0) of the player rows: moveSpeed 10,
//                    collectSpeed 10, carry 10
//   staff            what every hired helper is like: moveSpeed 4 (> 0, units per second),
//                    carryLimit 20 (integer >= 1, money items), color [0.95,0.55,0.15]
//   decorations      [], models that are always there
//   pacingTarget     none: the band of play the default bot should finish the level in, at 60
//                    frames a second with helpers and upgrades and without ads; when given,
//                    both keys are required: minMinutes (>= 0) and maxMinutes (> minMinutes), in
//                    minutes of game time from the level's first frame to its next-level screen.
//                    `stackyard balance` and `stackyard check-level` mark a run outside it
//
// A sample level file:
//   name             "Sample"
//   player           the start (a player, below)
//   maxUpgradeLevel  5; moveSpeedLevel 0, collectSpeedLevel 0, carryLevel 0, coinLevel 0 (each
//                    integer >= 0): the upgrade levels applied before the first frame, as a
//                    level start would apply them from the save record
//   generators       [], generators (below) standing on their own
//   starterSpots     [], sets of starter money spots (below)
//   payZones         [], pay zones (below) whose cost may be 0
//
// The parts both files are made of:
//   player           position [0,0,0], yaw 0, radius 0.4, height 1.8, carryAnchor [0,1,-0.45]
//                    (the stack's anchor on the back), diamondMax 0, hotDogMax 0
//   generator        name "Generator", position [0,0,0] (the centre of the pile), yaw 0,
//                    width 3 and length 2 (each an integer 1..1000, the grid), maxBase 10 and
//                    creatSpeedBase 20 (each integer >= 0), itemType "Money" ("Money",
//                    "Diamond" or "HotDog"), itemTemplate "Prefabs/Money", zoneOffset [0,0,2]
//                    (the pick-up zone, relative to the pile), zoneSize [2.5,2,2.5] (each > 0),
//                    active true
//   pay zone         cost required (integer, items), name "BuyArea", position [0,0,0], yaw 0,
//                    size [2.5,2,2.5] (each > 0), moneyPos [0,0.1,0] (relative to the zone)
//   starter spots    name "FirstMoneyArea", position [0,0,0], spots [] (positions relative to
//                    it), spotSize [1,2,1] (each > 0), itemTemplate "Prefabs/Money"
//   model            name "Model", position [0,0,0], yaw 0, solid true (a box collider around
//                    all parts blocks the player), parts (a list of at least one; default one
//                    box): each shape "Box" ("Box", "Sphere", "Capsule", "Cylinder", "Quad" or
//                    "Ring"), offset [0,1.5,0] (the shape's centre), size [4,3,3] (each >= 0),
//                    color [0.85,0.55,0.35]; or, in place of parts, building (below)
//   building         a building made by kind (building_shapes.h), standing on the model's
//                    origin with its front along +z: kind "Box" ("Box", "Stall" (awning),
//                    "Bakery" (chimney), "Shop" (sign board), "Tower", "Hall" (columns) or
//                    "House"), size [4,3,3] (width, wall height, depth; each > 0), color
//                    [0.85,0.55,0.35] (walls), roofColor [0.35,0.3,0.3], accentColor
//                    [0.97,0.97,0.92] (stripes, sign, columns); a white placeholder made from
//                    it keeps the shape, all white
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/json_site.h"
#include "gameplay/level_def.h"

// Each Read* throws eng::ReadError with the one message described above; `file` names the file in it.
// Each Load* reads and checks a file: on failure nothing is returned and *error holds the
// message (a file that cannot be opened or is not JSON is named the same way).
LevelDef ReadLevelDef(const nlohmann::json& j, const std::string& file);
std::optional<LevelDef> LoadLevelFile(const std::string& path, std::string* error);
SampleLevelDef ReadSampleLevel(const nlohmann::json& j, const std::string& file);
std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error);
