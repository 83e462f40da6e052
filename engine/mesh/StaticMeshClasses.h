#pragma once
#include "engine/mesh/MeshLink.h"

// The mesh link of the static-mesh classes: the static-mesh class, its
// materials, its cache exclusion (OnlyForCollision), its vertices for
// emitters and the release of its source arrays, and the static-mesh
// groups' members and box, on top of the mesh bases' link
// (engine/mesh/MeshClasses.h). The engine's class registration installs it.
FMeshLink* GetStaticMeshLink();
