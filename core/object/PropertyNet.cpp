// Property values on the network: each kind's element through a network
// bit archive and the connection's package map.
#include "core/object/PropertyNet.h"

#include "core/base/Crc.h"
#include "core/object/CoreClasses.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr DWORD MaxPackedBits = 20;

	// Nearest whole unit as the console converts: floor(value + 0.5),
	// saturating, NaN giving 0.
	INT RoundToUnit(FLOAT Value)
	{
		return FloatToIntTruncate(std::floor(Value + 0.5f));
	}

	DWORD Magnitude(INT Value)
	{
		return Value < 0 ? 0u - (DWORD)Value : (DWORD)Value;
	}

	// One component's byte of a packed rotation: presence bit, then the byte.
	void SerializeRotationByte(FArchive& Ar, INT& Component)
	{
		BYTE Byte = (BYTE)((Component >> 8) & 0xFF);
		BYTE Present = Byte != 0;
		Ar.SerializeBits(&Present, 1);
		if (Present)
			Ar.SerializeBits(&Byte, 8);
		if (Ar.IsLoading)
			Component = Present ? (INT)Byte << 8 : 0;
	}

	// A raw byte of a compressed rotation: no presence bit.
	void SerializeRawRotationByte(FArchive& Ar, INT& Component)
	{
		BYTE Byte = (BYTE)((Component >> 8) & 0xFF);
		Ar.Serialize(&Byte, 1);
		if (Ar.IsLoading)
			Component = (INT)Byte << 8;
	}

	// A struct property of the named type whose element holds Bytes.
	// Packed forms of a value in place, copied through locals so that the
	// value's own alignment does not matter.
	void SerializeVectorAt(FArchive& Ar, BYTE* Data)
	{
		FLOAT Axes[3];
		memcpy(Axes, Data, sizeof(Axes));
		FVector V(Axes[0], Axes[1], Axes[2]);
		SerializePackedVector(Ar, V);
		if (Ar.IsLoading)
		{
			const FLOAT Out[3] = {V.X, V.Y, V.Z};
			memcpy(Data, Out, sizeof(Out));
		}
	}

	bool IsStructNamed(UProperty* Property, const TCHAR* Name, INT Bytes)
	{
		if (!Property->IsA(UStructProperty::GetClassObject()) || Property->ElementBytes < Bytes)
			return false;
		UStruct* Type = ((UStructProperty*)Property)->StructType;
		return Type && !strcmp(Type->GetName(), Name);
	}

	// A compressed position: its location and velocity vectors and its
	// rotation, found among the struct's properties in order.
	void SerializeCompressedPosition(FArchive& Ar, UStruct* Type, BYTE* Data)
	{
		UProperty* Vectors[2] = {nullptr, nullptr};
		UProperty* Rotation = nullptr;
		for (FFieldIterator It(Type); It; ++It)
		{
			if (IsStructNamed(*It, "Vector", (INT)sizeof(FLOAT) * 3))
			{
				if (!Vectors[0])
					Vectors[0] = *It;
				else if (!Vectors[1])
					Vectors[1] = *It;
			}
			else if (!Rotation && IsStructNamed(*It, "Rotator", (INT)sizeof(FRotator)))
			{
				Rotation = *It;
			}
		}
		if (Vectors[0])
			SerializeVectorAt(Ar, Data + Vectors[0]->Offset);
		if (Rotation)
		{
			FRotator R;
			memcpy(&R, Data + Rotation->Offset, sizeof(FRotator));
			SerializeRawRotationByte(Ar, R.Pitch);
			SerializeRawRotationByte(Ar, R.Yaw);
			if (Ar.IsLoading)
			{
				R.Roll = 0;
				memcpy(Data + Rotation->Offset, &R, sizeof(FRotator));
			}
		}
		if (Vectors[1])
			SerializeVectorAt(Ar, Data + Vectors[1]->Offset);
	}
}

void SerializePackedVector(FArchive& Ar, FVector& V)
{
	INT Units[3] = {RoundToUnit(V.X), RoundToUnit(V.Y), RoundToUnit(V.Z)};
	DWORD Largest = 0;
	for (INT Unit : Units)
		if (Magnitude(Unit) > Largest)
			Largest = Magnitude(Unit);
	DWORD Bits = CeilLogTwo(1 + Largest);
	if (Bits < 1)
		Bits = 1;
	if (Bits > MaxPackedBits)
		Bits = MaxPackedBits;
	DWORD Count = Bits - 1;
	Ar.SerializeInt(Count, MaxPackedBits);
	Bits = Count + 1;
	const DWORD Shift = 1u << Bits;
	for (INT& Unit : Units)
	{
		DWORD Coded = (DWORD)Unit + Shift;
		Ar.SerializeInt(Coded, 1u << (Bits + 1));
		if (Ar.IsLoading)
			Unit = (INT)Coded - (INT)Shift;
	}
	if (Ar.IsLoading)
	{
		V.X = (FLOAT)Units[0];
		V.Y = (FLOAT)Units[1];
		V.Z = (FLOAT)Units[2];
	}
}

void SerializePackedRotator(FArchive& Ar, FRotator& R)
{
	SerializeRotationByte(Ar, R.Pitch);
	SerializeRotationByte(Ar, R.Yaw);
	SerializeRotationByte(Ar, R.Roll);
}

UBOOL UProperty::NetSerializeItem(FArchive& Ar, UPackageMap*, void* Data)
{
	SerializeItem(Ar, Data, 0);
	return 1;
}

UBOOL UByteProperty::NetSerializeItem(FArchive& Ar, UPackageMap*, void* Data)
{
	const INT Bits = EnumType ? (INT)CeilLogTwo((DWORD)EnumType->Names.Num) : 8;
	if (Bits > 0)
		Ar.SerializeBits(Data, Bits);
	return 1;
}

UBOOL UBoolProperty::NetSerializeItem(FArchive& Ar, UPackageMap*, void* Data)
{
	BYTE Value = (*(DWORD*)Data & ValueBit) ? 1 : 0;
	Ar.SerializeBits(&Value, 1);
	if (Ar.IsLoading)
	{
		if (Value)
			*(DWORD*)Data |= ValueBit;
		else
			*(DWORD*)Data &= ~ValueBit;
	}
	return 1;
}

UBOOL UObjectProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data)
{
	UObject*& Ref = *(UObject**)Data;
	if (!Map)
	{
		SerializeItem(Ar, Data, 0);
		return 1;
	}
	UBOOL Result = Map->SerializeObject(Ar, ObjectClass, Ref);
	// Native code reads the reference as the property's class.
	if (Ar.IsLoading && Ref && ObjectClass && !Ref->IsA(ObjectClass))
		Ref = nullptr;
	return Result;
}

UBOOL UStructProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data)
{
	if (!StructType)
		return 1;
	// A value is read into one element only while the struct fits it.
	if (Ar.IsLoading && StructType->GetDataSize() > ElementBytes)
	{
		Ar.IsError = 1;
		return 1;
	}
	BYTE* Value = (BYTE*)Data;
	const TCHAR* TypeName = StructType->GetName();
	// The fixed encodings read whole components: an element too small for
	// them (a malformed struct of that name) sends nothing.
	if (!strcmp(TypeName, "Vector"))
	{
		if (ElementBytes >= sizeof(FLOAT) * 3)
			SerializeVectorAt(Ar, Value);
	}
	else if (!strcmp(TypeName, "Rotator"))
	{
		if (ElementBytes >= sizeof(FRotator))
		{
			FRotator R;
			memcpy(&R, Value, sizeof(FRotator));
			SerializePackedRotator(Ar, R);
			if (Ar.IsLoading)
				memcpy(Value, &R, sizeof(FRotator));
		}
	}
	else if (!strcmp(TypeName, "Plane"))
	{
		if (ElementBytes < sizeof(FLOAT) * 4)
			return 1;
		for (INT i = 0; i < 4; i++)
		{
			FLOAT Component;
			memcpy(&Component, Value + i * sizeof(FLOAT), sizeof(FLOAT));
			SWORD Unit = (SWORD)RoundToUnit(Component);
			Ar.Serialize(&Unit, 2);
			if (Ar.IsLoading)
			{
				Component = (FLOAT)Unit;
				memcpy(Value + i * sizeof(FLOAT), &Component, sizeof(FLOAT));
			}
		}
	}
	else if (!strcmp(TypeName, "CompressedPosition"))
	{
		SerializeCompressedPosition(Ar, StructType, Value);
	}
	else
	{
		for (FFieldIterator It(StructType); It; ++It)
		{
			if (!Map || Map->ObjectToIndex(*It) == INDEX_NONE)
				continue;
			for (INT i = 0; i < It->ArrayCount; i++)
				It->NetSerializeItem(Ar, Map, Value + It->Offset + i * It->ElementBytes);
		}
	}
	return 1;
}
