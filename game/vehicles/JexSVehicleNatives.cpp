// The simulated vehicle's script natives: a debugging graph and two hooks
// that change nothing in this build.
#include "core/containers/TextParse.h"
#include "core/script/Script.h"
#include "game/vehicles/JexVehicle.h"

#include <cstdio>

// Consumes the operands of three script calls and forwards one call's data, the graph value, to a
// replaceable sink. GraphSink starts at a local sink object and returns to it when
// SetVehicleGraphSink gets null, so VehicleGraphSink calls it untested. It is a plain pointer: a
// sink has to be replaced before it is destroyed.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	FVehicleGraphSink NoGraphSink;
	FVehicleGraphSink* GraphSink = &NoGraphSink;
}

void SetVehicleGraphSink(FVehicleGraphSink* Sink)
{
	GraphSink = Sink ? Sink : &NoGraphSink;
}

void VehicleGraphSink(const TCHAR* Series, INT Channel, FLOAT Value)
{
	GraphSink->Graph(Series, Channel, Value);
}

DWORD AjexSVehicle::execUpdateVehicle(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// Read only to move the script stream past the operand; the value is dropped.
	Stack.ReadFloatParm();
	P_FINISH;
	return NR_NoValue;
}

DWORD AjexSVehicle::execGraphData(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	FStringParm Label;
	ReadStringParm(Stack, Label);
	const FLOAT Value = Stack.ReadFloatParm();
	P_FINISH;
	TCHAR* Series = GetScratchString();
	// A vehicle named Tank with the label Speed gives Tank_Speed; longer text is cut to the
	// buffer.
	std::snprintf(Series, SCRATCH_STRING_SIZE, "%s_%s", Context->GetName(), *Label);
	VehicleGraphSink(Series, 1, Value);
	// The buffer is emptied once the sink returns, so a sink that keeps the name has to copy it.
	Series[0] = 0;
	return NR_NoValue;
}

DWORD AjexSVehicle::execPreloadTankData(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	Stack.ReadIntParm();
	FStringParm Data;
	ReadStringParm(Stack, Data);
	P_FINISH;
	return NR_NoValue;
}

namespace
{
	FNativeRow SVehicleNatives[] = {
		{"intAjexSVehicleexecUpdateVehicle", &AjexSVehicle::execUpdateVehicle, nullptr},
		{"intAjexSVehicleexecGraphData", &AjexSVehicle::execGraphData, nullptr},
		{"intAjexSVehicleexecPreloadTankData", &AjexSVehicle::execPreloadTankData, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexSVehicle(const TCHAR* Key)
{
	return FindNativeRow(SVehicleNatives, Key);
}
