#include "devkit/script/GameServiceScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/MatchmakingSubsystem.h"

#include <string>

namespace
{
	// The script property class of an operation's argument; null for the
	// address buffer, which no script parameter fills.
	template<class T> UClass* ParmClass()
	{
		if constexpr (std::is_same_v<T, INT>)
			return UIntProperty::GetClassObject();
		else if constexpr (std::is_same_v<T, bool>)
			return UBoolProperty::GetClassObject();
		else if constexpr (std::is_same_v<T, FServiceAddressBuffer*>)
			return nullptr;
		else
			return UStrProperty::GetClassObject();
	}
	// The return value's: a string for a text or a filled buffer, a byte,
	// an int; null when the native gives nothing.
	template<class R, class... T> UClass* ReturnClass(bool Start)
	{
		if (Start)
			return UIntProperty::GetClassObject();
		if constexpr ((std::is_same_v<T, FServiceAddressBuffer*> || ...) || std::is_same_v<R, FServiceText>)
			return UStrProperty::GetClassObject();
		else if constexpr (std::is_same_v<R, BYTE>)
			return UByteProperty::GetClassObject();
		else if constexpr (std::is_same_v<R, INT>)
			return UIntProperty::GetClassObject();
		else
			return nullptr;
	}

	template<class R, class... T> bool AddNative(UClass* Class, const TCHAR* Name, bool Start)
	{
		if (FindObject<UFunction>(Class, Name))
			return true;
		UFunction* F = MakeFunction(Class, Name, FF_Native);
		INT Count = 0;
		(
			[&] {
				if (UClass* Kind = ParmClass<T>())
					AddScriptProperty(F, Kind, ("Parm" + std::to_string(++Count)).c_str(), PF_Parm);
			}(),
			...);
		(void)Count; // no parameters: nothing counted
		if (UClass* Kind = ReturnClass<R, T...>(Start))
			AddScriptProperty(F, Kind, "ReturnValue", PF_Parm | PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		F->Bind();
		return F->NativeEntry != nullptr;
	}
}

#define SERVICE_SCRIPT_Plain(...) __VA_ARGS__
#define SERVICE_SCRIPT_Start(...) __VA_ARGS__
#define SERVICE_SCRIPT_Leave(...) __VA_ARGS__
#define SERVICE_SCRIPT_Uncalled(...)

bool AddGameServiceScript(UClass* GameServiceRef)
{
	bool Bound = true;
#define SERVICE_OPERATION(Slot, Name, Form, ResultType, ...) \
	SERVICE_SCRIPT_##Form(Bound &= AddNative<ResultType __VA_OPT__(, ) __VA_ARGS__>(GameServiceRef, #Name, #Form[0] == 'S');)
#include "engine/game_engine/GameServiceOperations.inc"
#undef SERVICE_OPERATION
	return Bound;
}
