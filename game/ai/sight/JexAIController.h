#pragma once
#include "engine/pawn/Controllers.h"
#include "game/ai/sight/SeeAndSuppressCache.h"

// The game's AI controller base ("jexAIController" of "jexBase"), which
// every mind of the AI package derives from. It carries the game AI
// controller marker (bIsAIController) and asks the questions every AI
// soldier asks of the soldiers and places near it: whether its pawn sees
// or can suppress a target and where to aim or fire, whether one
// navigation point sees another, and how much of a target shows. The
// answers go through the level's see-and-suppress cache; a level without
// one answers false.
class AjexAIController : public AAIController
{
	DECLARE_CLASS(AjexAIController, AAIController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/sight/JexAIControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The engine's AI controller's construction marks it (bIsAIController,
	// which also has the level tick ask IsInterlacedTickFrame).
	AjexAIController()
	{}

	// Whether the controller is in a manoeuvre; the mind answers.
	virtual UBOOL IsManeuvering() { return 0; }
	// Whether its pawn navigates now (the game pawn's IsNavigating); the
	// mind answers by its navigation controller.
	virtual UBOOL IsNavigating() { return 0; }

	// Through the cache, from the pawn's own place. No target or no pawn:
	// false, Out untouched. No cache, or a pawn that is not a game pawn:
	// false, Out zeroed. A target that is not a game pawn: false, Out
	// untouched.
	UBOOL CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture = -1);
	// As if the pawn stood at FromPoint, never cached; a target that is
	// not a game pawn zeroes Out.
	UBOOL CanSeeOrSuppressFromPoint(AActor* Target, const FVector& FromPoint, FSeeOrSuppressAnswer& Out, INT Posture = -1);
	// Whether node A sees node B for the pawn's kind of soldier; false
	// without a cache, a game pawn or either node.
	UBOOL HasLineOfSightToNode(AActor* A, AActor* B);
	// How much of Target the viewer sees: 1 all, 0.5 the head only, 0.25
	// nothing but it would show standing behind its near cover, else 0.
	FLOAT GetTargetVisibility(AActor* Viewer, AActor* Target);

	DECLARE_NATIVE(execHasLineOfSightToNode)
	DECLARE_NATIVE(execCanSeeOrSuppressFromPoint)
	DECLARE_NATIVE(execCanSeeOrSuppress)
	DECLARE_NATIVE(execInitializeEvents)
};
