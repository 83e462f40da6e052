#pragma once

class FSceneViewLink;

// The scene's view link as the engine's classes fill it: a player
// controller's camera actor, field of view, last view, view switches
// (HUD, distance fog and its transitions, volumes, wireframe, custom view
// matrix, lighting preview), camera effect, fog state and orthographic
// zoom; a zone's and a physics volume's distance fog, a zone's sky zone,
// sky and clip range, portal distance, lonely switch and excluded zones;
// an actor's draw distance, its owner-no-see flag and a static-mesh
// group's cull distance; projection through a camera scene node and the
// viewport canvas batcher's matrices. The engine's class registration
// installs it.
FSceneViewLink* GetEngineSceneViewLink();
