#include "engine/mesh/AnimNotify.h"

#include <cstddef>

IMPLEMENT_CLASS(UAnimNotify, "Engine", "AnimNotify", 0)
IMPLEMENT_CLASS(UAnimNotify_Script, "Engine", "AnimNotify_Script", 0)

namespace
{
	constexpr FNativeMember AnimNotifyRows[] = {
		NATIVE_MEMBER_ROW(UAnimNotify, EditCount, NMK_Int, nullptr) NATIVE_RESERVE_ROW(UAnimNotify, AnimNotifyTail)};
	constexpr FNativeMember AnimNotifyScriptRows[] = {NATIVE_MEMBER_ROW(UAnimNotify_Script, FunctionName, NMK_Name, nullptr)};
}

const FNativeMemberList UAnimNotify::MemberList = {"AnimNotify", (INT)sizeof(UAnimNotify), AnimNotifyRows, 2};
static_assert(sizeof(UAnimNotify) % 16 == 0, "subclasses start at a 16-byte step");
const FNativeMemberList UAnimNotify_Script::MemberList = {"AnimNotify_Script", (INT)sizeof(UAnimNotify_Script), AnimNotifyScriptRows, 1};
