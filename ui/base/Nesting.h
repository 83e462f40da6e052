#pragma once
#include "ui/base/DrawContext.h"
#include "core/base/Types.h"

// The walks through placed symbols (an area's content, which may hold
// areas in turn) are bounded: a symbol may place itself, or a chain of
// symbols place each other, and a walk over them must end. Each walk kind
// counts how many placed symbols deep it is; an area that would go below
// ORVEL_MAX_NESTING does nothing for that walk. The bound is the depth the
// drawing reaches, whose stacks hold one level for the page and one for
// each nested area.
constexpr INT ORVEL_MAX_NESTING = ORVEL_DRAW_LEVELS - 1;
// A symbol's whole tree of placed symbols (its instances, those of every
// symbol it places, and so on, each placement counted again) holds at
// most this many instances, so that a wide tree of small symbols cannot
// multiply the work of every frame. Linking a document holds its
// placements to this bound and to ORVEL_MAX_NESTING (ui/visit/
// PlacementCheck.h).
constexpr INT ORVEL_MAX_PLACED_INSTANCES = 65536;
// Actions that run actions (a GotoFrame that lands on a keyframe whose
// action jumps back, a pushed page whose first keyframe pushes another)
// nest at most this deep; deeper ones are dropped.
constexpr INT ORVEL_MAX_ACTION_NESTING = 16;

enum EOrvelWalk
{
	ORVEL_WALK_UPDATE,  // steps of time (Update, OnAdvance)
	ORVEL_WALK_POSE,    // absolute times and playing changes (SetTime, OnTimeSet, OnPlayingChanged)
	ORVEL_WALK_BOUNDS,  // GetBounds through GetLocalBounds
	ORVEL_WALK_TOUCH,   // touch
	ORVEL_WALK_ACTIONS, // an action's run (bound ORVEL_MAX_ACTION_NESTING)
	ORVEL_WALK_COUNT
};

// Entered for the scope of one level of a walk; Entered() is false when
// the level would lie below the bound (the level then does nothing).
class OrvelNestingGuard
{
public:
	explicit OrvelNestingGuard(EOrvelWalk InWalk);
	~OrvelNestingGuard();
	OrvelNestingGuard(const OrvelNestingGuard&) = delete;
	OrvelNestingGuard& operator=(const OrvelNestingGuard&) = delete;
	bool Entered() const { return Inside; }

private:
	EOrvelWalk Walk;
	bool Inside;
};
