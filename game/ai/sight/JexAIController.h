#pragma once
#include "engine/pawn/Controllers.h"

// The game's AI controller base ("jexAIController" of "jexBase"), which
// every mind of the AI package derives from: its sight and suppression
// queries come with the sight code; until then it is the engine's AI
// controller.
class AjexAIController : public AAIController
{
	DECLARE_CLASS(AjexAIController, AAIController, UObject)
public:
	static const FNativeMemberList MemberList;
	AjexAIController()
	{}
};
