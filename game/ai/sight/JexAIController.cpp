#include "game/ai/sight/JexAIController.h"

IMPLEMENT_CLASS(AjexAIController, "jexBase", "jexAIController", CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AjexAIController, "jexAIController")
