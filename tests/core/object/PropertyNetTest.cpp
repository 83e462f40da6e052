/*
 * Sends property values through bit streams and checks both what arrives and how many bits it
 * took. The fixture builds small structs by hand, and each test hangs the properties it needs on
 * Values, links it, and only then uses their offsets into two raw buffers. Travel writes one
 * element from Sent with NetSerializeItem and reads the same bits into Received. Packed vectors
 * are also tested without a property, through PackedRoundTrip. A test package map decides which
 * objects and struct members can be named to the receiver.
 */
#include "core/object/CoreClasses.h"
#include "core/object/PropertyNet.h"
#include "core/serialize/BitArchive.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
	struct FLinkArchive : public FArchive
	{};

	// A class unrelated to UNetTestMap below it, so that a reference limited to this class can be
	// offered an object of the wrong kind.
	class UNetTarget : public UObject
	{
		DECLARE_CLASS(UNetTarget, UObject, UObject)
	public:
		UNetTarget() {}
	};
	IMPLEMENT_CLASS(UNetTarget, "CoreTest", "NetTarget", 0)

	// A package map over a short list of objects: each travels as its place
	// in the list plus one (0 for none) below 8; anything else cannot be
	// named.
	class UNetTestMap : public UPackageMap
	{
		DECLARE_CLASS(UNetTestMap, UPackageMap, UObject)
	public:
		// Plain storage: engine objects are freed without their destructor.
		UObject* Known[4] = {};
		// Entries of Known at or past this count may be left from an earlier list, so both lookups
		// stop here.
		INT KnownCount = 0;
		UNetTestMap() {}
		// Replaces the whole list. At most four objects may be given, the size of Known.
		void SetKnown(std::initializer_list<UObject*> Objects)
		{
			KnownCount = 0;
			for (UObject* Object : Objects)
				Known[KnownCount++] = Object;
		}
		// Gives the place in the list, or INDEX_NONE. SerializeObject adds one to the result, so
		// an unknown object becomes code 0, the same code as no object.
		INT ObjectToIndex(UObject* Object) override
		{
			for (INT i = 0; i < KnownCount; i++)
				if (Known[i] == Object)
					return i;
			return INDEX_NONE;
		}
		// One path serves both directions: the writer turns the object into a code first, the
		// reader turns the code back afterwards.
		UBOOL SerializeObject(FArchive& Ar, UClass*, UObject*& Object) override
		{
			DWORD Code = 0;
			if (!Ar.IsLoading && Object)
				Code = (DWORD)(ObjectToIndex(Object) + 1);
			// A bound of 8 costs three bits whatever the code is, which the object reference test
			// counts on.
			Ar.SerializeInt(Code, 8);
			if (Ar.IsLoading)
				Object = Code && Code <= (DWORD)KnownCount ? Known[Code - 1] : nullptr;
			// Reading always succeeds, and so does writing a null reference. Only writing an
			// object that is not in the list answers false.
			return Ar.IsLoading || !Object || Code != 0;
		}
	};
	IMPLEMENT_CLASS(UNetTestMap, "CoreTest", "NetTestMap", 0)

	// A struct of properties linked as a loaded one is, and two value
	// blocks: one to send from, one the receiver fills.
	struct PropertyNet : public testing::Test
	{
		UStruct* Vector = nullptr;
		UStruct* Rotator = nullptr;
		UStruct* Plane = nullptr;
		UStruct* Position = nullptr;
		// The struct the tests fill with their own properties; SetUp leaves it empty and unlinked.
		UStruct* Values = nullptr;
		// Points at the link that the next property of Values must be stored in, so additions keep
		// their order.
		UField** Tail = nullptr;
		// Raw storage addressed by property offsets, so the linked size of Values must stay within
		// 512 bytes in each buffer.
		alignas(16) BYTE Sent[512];
		alignas(16) BYTE Received[512];

		void SetUp() override
		{
			StartObjectSystem();
			// Zeroed blocks make strings and arrays start out empty, and show up any value that
			// was not supposed to arrive.
			memset(Sent, 0, sizeof(Sent));
			memset(Received, 0, sizeof(Received));
			Vector = NewStruct("Vector", {"X", "Y", "Z"});
			// The components are integers, so the float list stays empty and the struct is filled
			// and linked by hand below.
			Rotator = NewStruct("Rotator", {});
			UField** RTail = &Rotator->FirstChild;
			for (const TCHAR* C : {"Pitch", "Yaw", "Roll"})
				Add<UIntProperty>(Rotator, RTail, C);
			Link(Rotator);
			Plane = NewStruct("Plane", {"X", "Y", "Z", "W"});
			Position = NewStruct("CompressedPosition", {});
			UField** PTail = &Position->FirstChild;
			// Vector and Rotator are already linked at this point; their sizes are needed when
			// Position itself is laid out.
			Add<UStructProperty>(Position, PTail, "Location")->StructType = Vector;
			Add<UStructProperty>(Position, PTail, "Rotation")->StructType = Rotator;
			Add<UStructProperty>(Position, PTail, "Velocity")->StructType = Vector;
			Link(Position);
			Values = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName("NetValues", FNAME_Add));
			Tail = &Values->FirstChild;
		}

		// Appends a property to a chain: the object is stored in the link At refers to, then At
		// moves on to the new object's own Next. At is a reference, so the caller's variable
		// follows and the next call continues from there.
		template<class T> T* Add(UStruct* Owner, UField**& At, const TCHAR* Name)
		{
			T* P = (T*)UObject::AllocateObject(T::GetClassObject(), Owner, FName(Name, FNAME_Add), 0, nullptr, GlobalError);
			// AllocateObject is given only the class; the C++ constructor runs here, in the memory
			// it returned.
			new (P) T();
			*At = P;
			At = &P->Next;
			return P;
		}
		template<class T> T* Add(const TCHAR* Name) { return Add<T>(Values, Tail, Name); }
		// Has to run after the last property is added and before any Offset is read, since linking
		// is what lays the struct out.
		static void Link(UStruct* S)
		{
			FLinkArchive Plain;
			S->Link(Plain, 1);
		}
		UStruct* NewStruct(const TCHAR* Name, std::initializer_list<const TCHAR*> Floats)
		{
			UStruct* S = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add));
			UField** At = &S->FirstChild;
			for (const TCHAR* F : Floats)
				Add<UFloatProperty>(S, At, F);
			// An empty list means the caller still has properties to add, so linking is left to
			// it.
			if (Floats.size())
				Link(S);
			return S;
		}
		// Makes an enum with the names Name0 up to Name(Count - 1). The count is what matters to
		// the tests, as it decides how many bits a byte of that enum takes.
		UEnum* NewEnum(INT Count)
		{
			UEnum* E = (UEnum*)UObject::ConstructObject(UEnum::GetClassObject(), Values, FName());
			for (INT i = 0; i < Count; i++)
				*E->Names.AddNew() = FName(*FString::Printf("Name%d", i), FNAME_Add);
			return E;
		}

		// Sends one element of the property from Sent and reads it into
		// Received; answers the bits it took.
		INT Travel(UProperty* P, INT Element = 0, UPackageMap* Map = nullptr, UBOOL* Answer = nullptr)
		{
			FBitWriter Writer(1024);
			// Only the writer's answer is passed on to the caller; the reader's is not looked at.
			UBOOL Complete = P->NetSerializeItem(Writer, Map, Sent + P->Offset + Element * P->ElementBytes);
			if (Answer)
				*Answer = Complete;
			EXPECT_FALSE(Writer.IsError);
			// The reader gets the exact number of bits written. Reading too much then sets its
			// error, and reading too little leaves bits over, so both sides must agree on the
			// form.
			FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
			P->NetSerializeItem(Reader, Map, Received + P->Offset + Element * P->ElementBytes);
			EXPECT_FALSE(Reader.IsError);
			EXPECT_EQ(Reader.GetBitsLeft(), 0) << P->GetName();
			return Writer.GetNumBits();
		}
		// T must match the property's real storage, as the cast is unchecked. For an array
		// property this is element 0.
		template<class T> T& SentAt(UProperty* P) { return *(T*)(Sent + P->Offset); }
		template<class T> T& ReceivedAt(UProperty* P) { return *(T*)(Received + P->Offset); }
	};

	FVector PackedRoundTrip(FVector In, INT& Bits, std::vector<BYTE>* Bytes = nullptr)
	{
		FBitWriter Writer(128);
		SerializePackedVector(Writer, In);
		Bits = Writer.GetNumBits();
		if (Bytes)
			Bytes->assign(Writer.GetData(), Writer.GetData() + Writer.GetNumBytes());
		FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
		// The start value is none of the expected results, so a component the reader fails to
		// write is noticed.
		FVector Out(-7.f, -7.f, -7.f);
		SerializePackedVector(Reader, Out);
		EXPECT_EQ(Reader.GetBitsLeft(), 0);
		return Out;
	}
}

TEST_F(PropertyNet, PackedVectorsTravelAsWholeUnits)
{
	// In rounds to Out, and Bits is the length of the whole stream. For 100000 the magnitude needs
	// 17 bits, so each component takes 18, and the total is 5 + 54 = 59.
	struct FCase
	{
		FVector In;
		FVector Out;
		INT Bits;
	};
	// Bits - 1 below 20 takes 5 bits; then three components below
	// 2^(Bits + 1).
	const FCase Cases[] = {
		{FVector(0.4f, -0.6f, 3.f), FVector(0.f, -1.f, 3.f), 5 + 3 * 3},
		{FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 5 + 3 * 2},
		{FVector(-0.5f, 0.5f, 1.49f), FVector(0.f, 1.f, 1.f), 5 + 3 * 2},
		{FVector(100000.f, -5.f, 2.f), FVector(100000.f, -5.f, 2.f), 5 + 3 * 18},
		{FVector(-1048575.f, 0.f, 1048575.f), FVector(-1048575.f, 0.f, 1048575.f), 5 + 3 * 21},
	};
	for (const FCase& C : Cases)
	{
		INT Bits = 0;
		FVector Out = PackedRoundTrip(C.In, Bits);
		// Exact comparison is right here: whole numbers of this size have an exact float form.
		EXPECT_EQ(Out.X, C.Out.X);
		EXPECT_EQ(Out.Y, C.Out.Y);
		EXPECT_EQ(Out.Z, C.Out.Z);
		EXPECT_EQ(Bits, C.Bits) << C.In.X << " " << C.In.Y << " " << C.In.Z;
	}

	// The example's stream: Bits - 1 = 1 (5 bits), then 4, 3 and 7 in 3 bits
	// each, lowest bit first.
	INT Bits = 0;
	std::vector<BYTE> Bytes;
	PackedRoundTrip(FVector(0.4f, -0.6f, 3.f), Bits, &Bytes);
	// The stream has 5 + 9 = 14 bits, hence two bytes. The first is 1 + (4 << 5) = 0x81, the
	// second 3 + (7 << 3) = 0x3B.
	ASSERT_EQ(Bytes.size(), 2u);
	EXPECT_EQ(Bytes[0], 0x81);
	EXPECT_EQ(Bytes[1], 0x3B);
}

TEST_F(PropertyNet, NonFiniteAndHugeComponentsStayInTheirBounds)
{
	// NaN converts to 0; out-of-range values use the widest form, and what
	// arrives is always within the 21-bit range whatever was sent.
	const FLOAT Nan = std::numeric_limits<FLOAT>::quiet_NaN();
	const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
	INT Bits = 0;
	FVector Out = PackedRoundTrip(FVector(Nan, 2.f, 0.f), Bits);
	EXPECT_EQ(Out.X, 0.f);
	EXPECT_EQ(Out.Y, 2.f);
	Out = PackedRoundTrip(FVector(Inf, -Inf, 1e30f), Bits);
	EXPECT_EQ(Bits, 5 + 3 * 21);
	// Exact results are not fixed for these inputs, only that they are finite and no larger than
	// 2^21 in magnitude.
	for (FLOAT C : {Out.X, Out.Y, Out.Z})
	{
		EXPECT_TRUE(std::isfinite(C));
		EXPECT_LT(std::fabs(C), 2097153.f);
	}
}

// Each component takes one bit to say whether its high byte is nonzero, followed by that byte if
// it is. 300 is 0x012C, so byte 1 travels and 256 arrives; 65535 sends 0xFF and arrives as 0xFF00,
// or 65280.
TEST_F(PropertyNet, RotatorsTravelAsTheirHighBytes)
{
	UStructProperty* R = Add<UStructProperty>("Rot");
	R->StructType = Rotator;
	Link(Values);
	SentAt<FRotator>(R) = FRotator(300, 0, 65535);
	EXPECT_EQ(Travel(R), 1 + 8 + 1 + 1 + 8);
	EXPECT_EQ(ReceivedAt<FRotator>(R).Pitch, 256);
	EXPECT_EQ(ReceivedAt<FRotator>(R).Yaw, 0);
	EXPECT_EQ(ReceivedAt<FRotator>(R).Roll, 65280);

	// The low byte 0x34 is dropped, and -1 has the high byte 0xFF, so it comes back as the
	// positive 0xFF00 and not as a negative number.
	SentAt<FRotator>(R) = FRotator(0x1234, 0, -1);
	EXPECT_EQ(Travel(R), 9 + 1 + 9);
	EXPECT_EQ(ReceivedAt<FRotator>(R).Pitch, 0x1200);
	EXPECT_EQ(ReceivedAt<FRotator>(R).Roll, 0xFF00) << "the byte of a negative component";
}

TEST_F(PropertyNet, EachKindSendsItsOwnForm)
{
	UByteProperty* Plain = Add<UByteProperty>("Plain");
	UByteProperty* One = Add<UByteProperty>("OneName");
	One->EnumType = NewEnum(1);
	UByteProperty* Five = Add<UByteProperty>("FiveNames");
	// Values 0 to 4 need three bits; the test sends 4, the highest one.
	Five->EnumType = NewEnum(5);
	UIntProperty* Int = Add<UIntProperty>("Int");
	UFloatProperty* Float = Add<UFloatProperty>("Float");
	// The two flags are added one after the other so that linking packs them into the same word.
	UBoolProperty* FlagA = Add<UBoolProperty>("FlagA");
	UBoolProperty* FlagB = Add<UBoolProperty>("FlagB");
	UArrayProperty* Array = Add<UArrayProperty>("Array");
	// The element belongs to the array and not to the chain of Values, so it is built without Add.
	UIntProperty* Element = (UIntProperty*)UObject::AllocateObject(UIntProperty::GetClassObject(), Array, FName("IntProperty0", FNAME_Add), 0, nullptr, GlobalError);
	new (Element) UIntProperty();
	Array->ElementProperty = Element;
	UFixedArrayProperty* Fixed = Add<UFixedArrayProperty>("Fixed");
	UIntProperty* FixedElement = (UIntProperty*)UObject::AllocateObject(UIntProperty::GetClassObject(), Fixed, FName("IntProperty0", FNAME_Add), 0, nullptr, GlobalError);
	new (FixedElement) UIntProperty();
	Fixed->ElementProperty = FixedElement;
	Fixed->ElementCount = 3;
	UMapProperty* Map = Add<UMapProperty>("Map");
	UStructProperty* Flat = Add<UStructProperty>("Flat");
	Flat->StructType = Plane;
	UStructProperty* Pos = Add<UStructProperty>("Pos");
	Pos->StructType = Position;
	Link(Values);
	ASSERT_EQ(FlagA->Offset, FlagB->Offset);

	SentAt<BYTE>(Plain) = 0xA5;
	SentAt<BYTE>(One) = 0;
	SentAt<BYTE>(Five) = 4;
	SentAt<INT>(Int) = -123456;
	SentAt<FLOAT>(Float) = -0.25f;
	// FlagA stays clear. After both have travelled, the received word must hold FlagB's bit alone.
	SentAt<DWORD>(FlagB) = FlagB->ValueBit;
	// The array gets a real item, so the zero bits and the empty result below are not merely those
	// of an empty array.
	TArray<INT>& Ints = SentAt<TArray<INT>>(Array);
	*Ints.AddNew() = 9;
	SentAt<INT>(Fixed) = 5;
	FLOAT Planes[4] = {1.4f, -2.6f, 40000.f, 3.f};
	memcpy(Sent + Flat->Offset, Planes, sizeof(Planes));

	EXPECT_EQ(Travel(Plain), 8);
	EXPECT_EQ(ReceivedAt<BYTE>(Plain), 0xA5);
	EXPECT_EQ(Travel(One), 0) << "one name needs no bits";
	EXPECT_EQ(Travel(Five), 3);
	EXPECT_EQ(ReceivedAt<BYTE>(Five), 4);
	EXPECT_EQ(Travel(Int), 32);
	EXPECT_EQ(ReceivedAt<INT>(Int), -123456);
	EXPECT_EQ(Travel(Float), 32);
	EXPECT_EQ(ReceivedAt<FLOAT>(Float), -0.25f);
	EXPECT_EQ(Travel(FlagA), 1);
	EXPECT_EQ(Travel(FlagB), 1);
	EXPECT_EQ(ReceivedAt<DWORD>(FlagB), FlagB->ValueBit) << "each bool keeps to its own bit";
	EXPECT_EQ(Travel(Array), 0);
	EXPECT_EQ(ReceivedAt<TArray<INT>>(Array).Num, 0);
	EXPECT_EQ(Travel(Fixed), 0);
	EXPECT_EQ(ReceivedAt<INT>(Fixed), 0);
	EXPECT_EQ(Travel(Map), 0);
	// Components round to whole numbers and keep 16 bits: -2.6 becomes -3, and 40000 wraps to
	// 40000 - 65536 = -25536.
	EXPECT_EQ(Travel(Flat), 64) << "a plane is four 16-bit integers";
	const FLOAT* Got = (const FLOAT*)(Received + Flat->Offset);
	EXPECT_EQ(Got[0], 1.f);
	EXPECT_EQ(Got[1], -3.f);
	EXPECT_EQ(Got[2], -25536.f) << "kept to its low 16 bits";
	EXPECT_EQ(Got[3], 3.f);
}

TEST_F(PropertyNet, CompressedPositionsSendPitchAndYawAsRawBytes)
{
	UStructProperty* Pos = Add<UStructProperty>("Pos");
	Pos->StructType = Position;
	Link(Values);
	// The offsets found here are relative to Position; the place in the buffer is the outer
	// property's offset plus these.
	UProperty* Location = FindField<UProperty>(Position, "Location");
	UProperty* Rotation = FindField<UProperty>(Position, "Rotation");
	UProperty* Velocity = FindField<UProperty>(Position, "Velocity");
	ASSERT_TRUE(Location && Rotation && Velocity);
	BYTE* Value = Sent + Pos->Offset;
	*(FVector*)(Value + Location->Offset) = FVector(0.4f, -0.6f, 3.f);
	*(FRotator*)(Value + Rotation->Offset) = FRotator(0x1234, -0x100, 0x4000);
	*(FVector*)(Value + Velocity->Offset) = FVector(0.f, 0.f, 0.f);
	// The location takes 5 + 3 * 3 = 14 bits, pitch and yaw 8 each with no leading flag bit, and
	// the zero velocity 5 + 3 * 2 = 11.
	EXPECT_EQ(Travel(Pos), 14 + 16 + 11);
	const BYTE* Got = Received + Pos->Offset;
	const FVector& L = *(const FVector*)(Got + Location->Offset);
	EXPECT_EQ(L.X, 0.f);
	EXPECT_EQ(L.Y, -1.f);
	EXPECT_EQ(L.Z, 3.f);
	const FRotator& R = *(const FRotator*)(Got + Rotation->Offset);
	EXPECT_EQ(R.Pitch, 0x1200);
	EXPECT_EQ(R.Yaw, 0xFF00);
	EXPECT_EQ(R.Roll, 0) << "the roll does not travel";
}

TEST_F(PropertyNet, OtherStructsSendOnlyWhatTheMapIndexes)
{
	UNetTestMap* Map = (UNetTestMap*)UObject::ConstructObject(UNetTestMap::GetClassObject(), UObject::GetTransientPackage(), FName());
	UStruct* Pair = NewStruct("Pair", {"A", "B"});
	UStructProperty* P = Add<UStructProperty>("Pair");
	P->StructType = Pair;
	Link(Values);
	UProperty* A = FindField<UProperty>(Pair, "A");
	UProperty* B = FindField<UProperty>(Pair, "B");
	ASSERT_TRUE(A && B);
	FLOAT Pairs[2] = {5.f, 6.f};
	memcpy(Sent + P->Offset, Pairs, sizeof(Pairs));

	// Without a map nothing of a plain struct can be named to the peer.
	EXPECT_EQ(Travel(P), 0);
	EXPECT_EQ(ReceivedAt<FLOAT>(P), 0.f);

	Map->SetKnown({B});
	// Only the float B travels. Leaving out A costs no bits, and its received value stays as it
	// was.
	EXPECT_EQ(Travel(P, 0, Map), 32);
	const FLOAT* Got = (const FLOAT*)(Received + P->Offset);
	EXPECT_EQ(Got[A->Offset / 4], 0.f);
	EXPECT_EQ(Got[B->Offset / 4], 6.f);
}

TEST_F(PropertyNet, ObjectReferencesGoThroughTheMap)
{
	UNetTestMap* Map = (UNetTestMap*)UObject::ConstructObject(UNetTestMap::GetClassObject(), UObject::GetTransientPackage(), FName());
	UObject* Target = UObject::ConstructObject(UNetTarget::GetClassObject(), UObject::GetTransientPackage(), FName());
	UObject* Stranger = UObject::ConstructObject(UNetTarget::GetClassObject(), UObject::GetTransientPackage(), FName());
	UObjectProperty* Ref = Add<UObjectProperty>("Ref");
	Ref->ObjectClass = UNetTarget::GetClassObject();
	Link(Values);
	// Target gets code 1 and the map itself code 2; Stranger stays out of the list.
	Map->SetKnown({Target, Map});

	UBOOL Answer = 0;
	SentAt<UObject*>(Ref) = Target;
	EXPECT_EQ(Travel(Ref, 0, Map, &Answer), 3);
	EXPECT_TRUE(Answer);
	EXPECT_EQ(ReceivedAt<UObject*>(Ref), Target);

	// An object the map cannot name goes as none, and the sender hears so.
	SentAt<UObject*>(Ref) = Stranger;
	// Received still holds Target from the step before, so the null expected below shows that the
	// reader overwrites the old reference.
	Travel(Ref, 0, Map, &Answer);
	EXPECT_FALSE(Answer);
	EXPECT_EQ(ReceivedAt<UObject*>(Ref), nullptr);

	// An object of another class arrives as none.
	SentAt<UObject*>(Ref) = Map;
	// The map can be named, with code 2, so it is the reference's ObjectClass that turns it away.
	Travel(Ref, 0, Map, &Answer);
	EXPECT_EQ(ReceivedAt<UObject*>(Ref), nullptr);
}

TEST_F(PropertyNet, ReadingStopsAtTheEndOfTheBunch)
{
	// A truncated stream sets the reader's error and leaves values bounded.
	UStructProperty* V = Add<UStructProperty>("Loc");
	V->StructType = Vector;
	Link(Values);
	SentAt<FVector>(V) = FVector(1000.f, -2000.f, 3000.f);
	FBitWriter Writer(256);
	V->NetSerializeItem(Writer, nullptr, Sent + V->Offset);
	// 3000 needs 12 bits, so the stream has 5 + 3 * 13 = 44 bits and the cuts run from 0 to 43.
	// The full length is left out because it would read without error.
	for (INT Cut = 0; Cut < Writer.GetNumBits(); Cut++)
	{
		FBitReader Reader(Writer.GetData(), Cut);
		V->NetSerializeItem(Reader, nullptr, Received + V->Offset);
		EXPECT_TRUE(Reader.IsError) << Cut;
		EXPECT_LT(std::fabs(ReceivedAt<FVector>(V).X), 2097153.f);
	}
}
