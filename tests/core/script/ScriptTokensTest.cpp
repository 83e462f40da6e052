/*
 * Tests the bytecode tokens by assembling small functions, running them on a test object and
 * comparing its variables, the recorded numbers and texts, and the reports. The usual path is to
 * add properties, assemble and install a function, finish the class, make an object and call.
 * Operands are passed as lambdas that emit into an assembler captured by reference, so the order
 * in which the lambdas are called is the order of the bytes. No script runs during assembly, so
 * variables set after the object is made are what the code sees.
 */
#include "tests/core/script/ScriptFixture.h"

#include <cstring>

namespace
{
	void RecordText(FScriptAssembler& A, auto Operand)
	{
		CallNative(A, NATIVE_RecordText, Operand);
	}

	// Context: <object>.<member> with the member's size in the code.
	void Member(FScriptAssembler& A, BYTE Token, auto Object, BYTE Size, auto MemberExpr)
	{
		// The hole lies between the object and the member and is filled by EndMember, once the
		// length of the member's code is known. With it the member can be passed over when the
		// object is None. Size is that of the value in bytes, such as 4 for an int or 12 for a
		// vector, so it must match the member expression.
		A.Token(Token);
		Object();
		INT Hole = A.BeginMember(Size);
		MemberExpr();
		A.EndMember(Hole);
	}

	UStruct* MakeVectorStruct(UObject* Outer)
	{
		UStruct* Vector = MakeStruct(Outer, "Vector");
		AddProperty<UFloatProperty>(Vector, "X");
		AddProperty<UFloatProperty>(Vector, "Y");
		AddProperty<UFloatProperty>(Vector, "Z");
		// Linked after the three floats are in place and before the struct serves as a property
		// type. Three floats make the 12 bytes that the vector contexts below pass as their size.
		LinkStruct(Vector);
		return Vector;
	}
}

TEST_F(ScriptTest, VariablesAndAssignmentsOfEveryKindOfValue)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UFloatProperty* Speed = AddProperty<UFloatProperty>(Class, "Speed");
	UNameProperty* Tag = AddProperty<UNameProperty>(Class, "Tag");
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UStrProperty* Text = AddProperty<UStrProperty>(Class, "Text");
	UStrProperty* Empty = AddProperty<UStrProperty>(Class, "Empty");
	UByteProperty* Small = AddProperty<UByteProperty>(Class, "Small");
	UIntProperty* Defaulted = AddProperty<UIntProperty>(Class, "Defaulted");

	UFunction* F = Function("Run");
	// Properties added to the function are its locals and are reached with Local; those added to
	// the class belong to the object and are reached with Instance.
	UIntProperty* L = AddProperty<UIntProperty>(F, "L");
	UStrProperty* LS = AddProperty<UStrProperty>(F, "LS");
	FScriptAssembler A;
	Let(
		A, [&] { A.Local(L); }, [&] { A.IntConst(5); });
	Let(
		A, [&] { A.Instance(Count); }, [&] { A.Local(L); });
	Let(
		A, [&] { A.Instance(Speed); }, [&] { A.FloatConst(2.5f); });
	Let(
		A, [&] { A.Instance(Tag); }, [&] { A.NameConst("Hello"); });
	Let(
		A, [&] { A.Instance(Other); }, [&] { A.Token(Tok::Self); });
	Let(
		A, [&] { A.Instance(Text); }, [&] { A.StringConst("abc"); });
	// Text is overwritten with "abcdef" right after this copy. LS still records "abc" later, which
	// shows that the two strings do not share their characters.
	Let(
		A, [&] { A.Local(LS); }, [&] { A.Instance(Text); });
	Let(
		A, [&] { A.Instance(Text); }, [&] { CallNative(A, NATIVE_Concat, [&] { A.Local(LS); A.StringConst("def"); }); });
	Let(
		A, [&] { A.Instance(Small); }, [&] { A.ByteConst(200); });
	Record(A, [&] { A.Default(Defaulted); });
	RecordText(A, [&] { A.Local(LS); });
	RecordText(A, [&] { A.Instance(Empty); });
	RecordText(A, [&] { A.Token(Tok::Nothing); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	// The class default is 9 and the object's own value is set to 1 below, so the recorded 9 can
	// have come from the defaults alone.
	ValueOf<INT>((UObject*)Class->Defaults, Defaulted) = 9;
	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Defaulted) = 1;

	Call(O, "Run");
	EXPECT_EQ(ValueOf<INT>(O, Count), 5);
	EXPECT_EQ(ValueOf<FLOAT>(O, Speed), 2.5f);
	EXPECT_STREQ(ValueOf<FName>(O, Tag).ToText(), "Hello");
	EXPECT_EQ(ValueOf<UObject*>(O, Other), O);
	EXPECT_STREQ(*ValueOf<FString>(O, Text), "abcdef");
	// Six characters and the terminator make 7.
	EXPECT_EQ(ValueOf<FString>(O, Text).Num, 7) << "a string result takes exactly its length";
	EXPECT_EQ(ValueOf<BYTE>(O, Small), 200);
	EXPECT_EQ(Recorded, (std::vector<INT>{9}));
	EXPECT_EQ(RecordedText, (std::vector<std::string>{"abc", "", "<none>"}));
	// The seven are Count, Speed, Tag, Other, Text twice and Small. The assignments to the locals
	// L and LS do not count.
	EXPECT_EQ(O->DirtyCount, 7) << "every assigned instance variable is reported to the online build";
}

TEST_F(ScriptTest, ContextsOnNoneAndOnClasses)
{
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UStructProperty* V = AddStructProperty(Class, "V", MakeVectorStruct(Package));

	UFunction* Side = Function("Side");
	FScriptAssembler S;
	// Side leaves a trace when it runs, so the test can tell a call that was made from one that
	// was skipped along with the assignment.
	Record(S, [&] { S.IntConst(1); });
	S.Return().IntConst(3);
	Install(Side, S);

	UFunction* F = Function("Run");
	UIntProperty* I = AddProperty<UIntProperty>(F, "I");
	UIntProperty* J = AddProperty<UIntProperty>(F, "J");
	UStructProperty* Vec = AddStructProperty(F, "Vec", V->StructType);
	FScriptAssembler A;
	// Other.Count = Side(): nothing assigned, Side still runs.
	Let(
		A, [&] { Member(
					 A, Tok::Context, [&] { A.Instance(Other); }, 4, [&] { A.Instance(Count); }); },
		[&] { A.VirtualCall("Side").EndParms(); });
	// Vec = Other.V: the vector is cleared, with a report of its size.
	Let(
		A, [&] { A.Local(Vec); }, [&] { A.VectorConst(1, 2, 3); });
	Let(
		A, [&] { A.Local(Vec); }, [&] { Member(
											A, Tok::Context, [&] { A.Instance(Other); }, 12, [&] { A.Instance(V); }); });
	// I = Other.Count: cleared without a report.
	Let(
		A, [&] { A.Local(I); }, [&] { A.IntConst(9); });
	Let(
		A, [&] { A.Local(I); }, [&] { Member(
										  A, Tok::Context, [&] { A.Instance(Other); }, 4, [&] { A.Instance(Count); }); });
	Record(A, [&] { A.Local(I); });
	// Count = Class.default.Count, and a None class.
	Let(
		A, [&] { A.Instance(Count); }, [&] { Member(
												 A, Tok::ClassContext, [&] { A.ObjectConst(Class); }, 4, [&] { A.Instance(Count); }); });
	Let(
		A, [&] { A.Local(J); }, [&] { A.IntConst(9); });
	// The same check for a class context: J goes from 9 to 0 when the class is None, and this case
	// does make a report.
	Let(
		A, [&] { A.Local(J); }, [&] { Member(
										  A, Tok::ClassContext, [&] { A.Token(Tok::NoObject); }, 4, [&] { A.Instance(Count); }); });
	Record(A, [&] { A.Local(J); });
	A.ReturnNothing();
	Install(F, A);

	// A context that is set reads the other object's variable.
	UFunction* G = Function("ReadOther");
	FScriptAssembler B;
	Record(B, [&] { Member(
						B, Tok::Context, [&] { B.Instance(Other); }, 4, [&] { B.Instance(Count); }); });
	B.ReturnNothing();
	Install(G, B);
	FinishScriptClass(Class);
	ValueOf<INT>((UObject*)Class->Defaults, Count) = 33;

	UScriptTestObject* O = NewObject();
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 0, 0}));
	EXPECT_EQ(ValueOf<INT>(O, Count), 33);
	EXPECT_TRUE(Reported("Attempt to assign variable through None"));
	EXPECT_TRUE(Reported("Accessed None with a size of 12"));
	EXPECT_FALSE(Reported("Accessed None with a size of 4"));
	EXPECT_TRUE(Reported("Accessed null class context"));

	// Until now Other was None. With a real object behind it the context yields that object's 44
	// and not the 33 held by O.
	UScriptTestObject* P = NewObject();
	ValueOf<UObject*>(O, Other) = P;
	ValueOf<INT>(P, Count) = 44;
	Recorded.clear();
	Call(O, "ReadOther");
	EXPECT_EQ(Recorded, (std::vector<INT>{44}));
}

TEST_F(ScriptTest, AVectorReadThroughNoneBecomesZero)
{
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UStructProperty* V = AddStructProperty(Class, "V", MakeVectorStruct(Package));
	UStructProperty* Copy = AddStructProperty(Class, "Copy", V->StructType);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	Let(
		A, [&] { A.Instance(Copy); }, [&] { A.VectorConst(1, 2, 3); });
	// Recorded once before the read, so that the zeros recorded afterwards must come from the read
	// through None and not from a failed first assignment.
	CallNative(A, NATIVE_RecordVector, [&] { A.Instance(Copy); });
	Let(
		A, [&] { A.Instance(Copy); }, [&] { Member(
												A, Tok::Context, [&] { A.Instance(Other); }, 12, [&] { A.Instance(V); }); });
	CallNative(A, NATIVE_RecordVector, [&] { A.Instance(Copy); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");
	EXPECT_EQ(RecordedText, (std::vector<std::string>{"1,2,3", "0,0,0"}));
}

TEST_F(ScriptTest, JumpsMakeLoops)
{
	UFunction* F = Function("Run");
	UIntProperty* I = AddProperty<UIntProperty>(F, "I");
	UIntProperty* Sum = AddProperty<UIntProperty>(F, "Sum");
	FScriptAssembler A;
	Let(
		A, [&] { A.Local(I); }, [&] { A.Token(Tok::IntZero); });
	Let(
		A, [&] { A.Local(Sum); }, [&] { A.Token(Tok::IntZero); });
	// Top lies before the condition, so each round tests I < 10 again, and Exit is patched to the
	// code behind the loop. The rounds add 0 through 9 to Sum, which gives 45.
	INT Top = A.Here();
	INT Exit = A.JumpIfNotForward();
	CallNative(A, NATIVE_LessInt, [&] { A.Local(I); A.IntConst(10); });
	Let(
		A, [&] { A.Local(Sum); }, [&] { CallNative(A, NATIVE_AddInt, [&] { A.Local(Sum); A.Local(I); }); });
	Let(
		A, [&] { A.Local(I); }, [&] { CallNative(A, NATIVE_AddInt, [&] { A.Local(I); A.Token(Tok::IntOne); }); });
	A.Jump(Top);
	A.PatchHere(Exit);
	Record(A, [&] { A.Local(Sum); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{45}));
}

TEST_F(ScriptTest, SwitchesOnValuesAndTexts)
{
	UFunction* F = Function("Pick");
	UIntProperty* Value = AddParm<UIntProperty>(F, "Value");
	FScriptAssembler A;
	// The byte after Switch is the size of the compared value: 4 for an int, 1 for a byte and,
	// further down, 0 for a text.
	A.Token(Tok::Switch).Byte(4).Local(Value);
	A.Token(Tok::Case);
	// A case starts with the offset of the next case, followed by its value. The offset is not
	// known yet, so it stays a hole until the next label is reached.
	INT Next = A.Hole();
	A.Token(Tok::IntOne);
	Record(A, [&] { A.IntConst(10); }); // falls through
	A.PatchHere(Next);
	A.Token(Tok::Case);
	Next = A.Hole();
	A.IntConst(2);
	Record(A, [&] { A.IntConst(20); });
	// Leaves the switch past the default. The body for 1 has no such jump and runs on into this
	// one, so 1 records 10 and 20, while 2 records 20 alone.
	INT End = A.JumpForward();
	A.PatchHere(Next);
	// 0xFFFF in place of the next offset marks the default label, which has no value behind it.
	A.Token(Tok::Case).Word(0xFFFF);
	Record(A, [&] { A.IntConst(99); });
	A.PatchHere(End);
	A.ReturnNothing();
	Install(F, A);

	// A one-byte switch compares one byte: 257 matches 1.
	UFunction* G = Function("Narrow");
	FScriptAssembler B;
	B.Token(Tok::Switch).Byte(1).ByteConst(1);
	B.Token(Tok::Case);
	Next = B.Hole();
	// 257 is 0x101, so its low byte is 1 and equals the switch value when one byte is compared.
	B.IntConst(257);
	Record(B, [&] { B.IntConst(1); });
	B.PatchHere(Next);
	B.Token(Tok::Case).Word(0xFFFF);
	B.ReturnNothing();
	Install(G, B);

	// Texts match without case; the labels right behind a match are passed
	// over; a switch on no text takes the default.
	UFunction* H = Function("Texts");
	UStrProperty* Text = AddParm<UStrProperty>(H, "Text");
	UObjectProperty* Nobody = AddProperty<UObjectProperty>(H, "Nobody");
	FScriptAssembler C;
	// Emits one whole text switch over the given subject; it is used twice in the same function.
	// For "ABC" the case "x" fails and its offset leads to "abc", which matches without regard to
	// case. The "zzz" label behind it is passed over, 2 is recorded, and the jump skips the
	// default.
	auto TextSwitch = [&](auto Subject) {
		C.Token(Tok::Switch).Byte(0);
		Subject();
		C.Token(Tok::Case);
		INT L1 = C.Hole();
		C.StringConst("x");
		Record(C, [&] { C.IntConst(1); });
		C.PatchHere(L1);
		C.Token(Tok::Case);
		INT L2 = C.Hole();
		C.StringConst("abc");
		INT L3Label = C.Here();
		C.Token(Tok::Case);
		INT L3 = C.Hole();
		C.StringConst("zzz");
		Record(C, [&] { C.IntConst(2); });
		INT Out = C.JumpForward();
		C.PatchHere(L2);
		C.Patch(L3, L3Label); // never followed: reached only behind "abc"
		C.Token(Tok::Case).Word(0xFFFF);
		Record(C, [&] { C.IntConst(3); });
		C.PatchHere(Out);
	};
	TextSwitch([&] { C.Local(Text); });
	// Nobody is a local that nothing assigns, so the subject is read through None. There is no
	// text to compare, and the default records 3.
	TextSwitch([&] { Member(
						 C, Tok::Context, [&] { C.Local(Nobody); }, 16, [&] { C.Local(Text); }); });
	C.ReturnNothing();
	Install(H, C);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	struct
	{
		INT Value;
	} P;
	// Traced through the cases, 1 gives 10 and 20, 2 gives 20, and 5 matches neither and gives 99
	// from the default.
	for (INT V : {1, 2, 5})
	{
		P.Value = V;
		O->CallEvent(F, &P);
	}
	EXPECT_EQ(Recorded, (std::vector<INT>{10, 20, 20, 99}));

	Recorded.clear();
	Call(O, "Narrow");
	EXPECT_EQ(Recorded, (std::vector<INT>{1}));

	Recorded.clear();
	// The block holds the one parameter. The local Nobody is no part of what the caller passes.
	struct
	{
		FString Text;
	} Q;
	Q.Text = "ABC";
	O->CallEvent(H, &Q);
	EXPECT_EQ(Recorded, (std::vector<INT>{2, 3}));
}

TEST_F(ScriptTest, AssertionsReportTheirLine)
{
	UFunction* F = Function("Run");
	FScriptAssembler A;
	A.Token(Tok::Assert).Word(41).Token(Tok::True);
	A.Token(Tok::Assert).Word(42).Token(Tok::False);
	Record(A, [&] { A.IntConst(1); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");
	EXPECT_FALSE(Reported("line 41"));
	EXPECT_TRUE(Reported("Assertion failed, line 42"));
	EXPECT_EQ(Recorded, (std::vector<INT>{1}));
}

TEST_F(ScriptTest, StaticArrayIndicesAreClamped)
{
	// The last argument gives the property three elements, so 0 to 2 are the valid indices.
	UIntProperty* Arr = AddProperty<UIntProperty>(Class, "Arr", 0, 3);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	// The index comes before the array in the code, the reverse of how it is written in script.
	auto Element = [&](auto Index) { A.Token(Tok::ArrayElement); Index(); A.Instance(Arr); };
	Let(
		A, [&] { Element([&] { A.IntConst(2); }); }, [&] { A.IntConst(99); });
	// Index -1 is reported and reads element 0, giving 10; index 3 is reported and reads element
	// 2, giving 99. The two valid indices in between read 20 and 99 without a report.
	for (INT Index : {-1, 1, 2, 3})
		Record(A, [&] { Element([&] { A.IntConst(Index); }); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Arr, 0) = 10;
	ValueOf<INT>(O, Arr, 1) = 20;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{10, 20, 99, 99}));
	EXPECT_TRUE(Reported("Accessed array out of bounds (-1/3)"));
	EXPECT_TRUE(Reported("Accessed array out of bounds (3/3)"));
}

TEST_F(ScriptTest, DynamicArraysGrowShrinkInsertAndRemove)
{
	UArrayProperty* Numbers = AddArrayProperty(Class, "Numbers", UIntProperty::GetClassObject());
	UArrayProperty* Texts = AddArrayProperty(Class, "Texts", UStrProperty::GetClassObject());
	UFunction* F = Function("Run");
	FScriptAssembler A;
	// The index stands before the array here, while the insert and remove tokens below take the
	// array first, then the position and the count.
	auto At = [&](UArrayProperty* Array, INT Index) { A.Token(Tok::DynArrayElement).IntConst(Index).Instance(Array); };
	auto Length = [&](UArrayProperty* Array) { A.Token(Tok::DynArrayLength).Instance(Array); };
	// Writing at the count appends; reading there reports and gives 0.
	Let(
		A, [&] { At(Numbers, 0); }, [&] { A.IntConst(5); });
	Let(
		A, [&] { At(Numbers, 1); }, [&] { A.IntConst(6); });
	// The array holds two elements, so index 2 is one past the end. The read gives 0 and must not
	// grow the array, which the length of 2 recorded next confirms.
	Record(A, [&] { At(Numbers, 2); });
	Record(A, [&] { Length(Numbers); });
	Record(A, [&] { At(Numbers, 1); });
	// Length assignment, then insert and remove with their clamps.
	Let(
		A, [&] { Length(Numbers); }, [&] { A.IntConst(10); });
	Let(
		A, [&] { At(Numbers, 9); }, [&] { A.IntConst(19); });
	// Elements 8 to 10 are asked for, but the array ends at 9. The two that exist are removed,
	// which leaves 8.
	A.Token(Tok::DynArrayRemove).Instance(Numbers).IntConst(8).IntConst(3);
	Record(A, [&] { Length(Numbers); });
	// Position 12 lies past the 8 elements, so the two new ones go to the end and make 10. The
	// negative count is refused, and the insert at 1 makes 11.
	A.Token(Tok::DynArrayInsert).Instance(Numbers).IntConst(12).IntConst(2);
	A.Token(Tok::DynArrayInsert).Instance(Numbers).IntConst(0).IntConst(-1);
	A.Token(Tok::DynArrayInsert).Instance(Numbers).IntConst(1).IntConst(1);
	// Neither of these two removals changes the array: the first has a negative count and the
	// second starts past the end. Both are reported and the length stays 11.
	A.Token(Tok::DynArrayRemove).Instance(Numbers).IntConst(0).IntConst(-4);
	A.Token(Tok::DynArrayRemove).Instance(Numbers).IntConst(20).IntConst(1);
	Record(A, [&] { Length(Numbers); });
	// The 6 written at index 1 was pushed to index 2 by the insert at 1.
	Record(A, [&] { At(Numbers, 2); });
	// A negative length or an element that no memory could hold changes
	// nothing.
	Let(
		A, [&] { Length(Numbers); }, [&] { A.IntConst(-1); });
	Let(
		A, [&] { At(Numbers, 0x7FFFFFFF); }, [&] { A.IntConst(1); });
	Record(A, [&] { Length(Numbers); });
	// Strings in a shrinking array are released.
	Let(
		A, [&] { Length(Texts); }, [&] { A.IntConst(3); });
	Let(
		A, [&] { At(Texts, 2); }, [&] { A.StringConst("gone"); });
	Let(
		A, [&] { At(Texts, 0); }, [&] { A.StringConst("kept"); });
	Let(
		A, [&] { Length(Texts); }, [&] { A.IntConst(1); });
	// Takes out the last text, so the write that follows appends to an empty array. One element,
	// "again", is left at the end.
	A.Token(Tok::DynArrayRemove).Instance(Texts).IntConst(0).IntConst(1);
	Let(
		A, [&] { At(Texts, 0); }, [&] { A.StringConst("again"); });
	A.ReturnNothing();
	Install(F, A);

	// The same length changes nothing.
	UFunction* G = Function("Same");
	FScriptAssembler B;
	// Reads as Length = Length on the same array, so the value assigned is the one already there.
	B.Token(Tok::Let).Token(Tok::DynArrayLength).Instance(Numbers);
	B.Token(Tok::DynArrayLength).Instance(Numbers);
	B.ReturnNothing();
	Install(G, B);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	Call(O, "Run");

	EXPECT_EQ(Recorded, (std::vector<INT>{0, 2, 6, 8, 11, 6, 11}));
	EXPECT_TRUE(Reported("Attempt to set the length of array 'Numbers' to -1"));
	EXPECT_TRUE(Reported("Accessed array 'Numbers' out of bounds (2147483647/11)"));
	EXPECT_TRUE(Reported("Accessed array 'Numbers' out of bounds (2/2)"));
	EXPECT_TRUE(Reported("Attempt to remove elements 8 through 10 in an 10-element array"));
	EXPECT_TRUE(Reported("Attempt to insert 2 elements at 12 an 8-element array"));
	EXPECT_TRUE(Reported("Attempt to insert a negative number of elements"));
	EXPECT_TRUE(Reported("Attempt to remove a negative number of elements"));
	EXPECT_TRUE(Reported("Attempt to remove element 20 in an 11-element array"));
	TArray<FString>& Strings = ValueOf<TArray<FString>>(O, Texts);
	ASSERT_EQ(Strings.Num, 1);
	EXPECT_STREQ(*Strings[0], "again");

	FArray& Array = ValueOf<FArray>(O, Numbers);
	// The data pointer and the capacity are kept along with the count, so a reallocation that left
	// the length alone would be noticed too.
	void* Data = Array.Data;
	INT Num = Array.Num, Max = Array.Max;
	Call(O, "Same");
	EXPECT_EQ(Array.Data, Data);
	EXPECT_EQ(Array.Num, Num);
	EXPECT_EQ(Array.Max, Max);
}

TEST_F(ScriptTest, BoolsSetAndClearOnlyTheirBit)
{
	UBoolProperty* First = AddProperty<UBoolProperty>(Class, "bFirst");
	UBoolProperty* Second = AddProperty<UBoolProperty>(Class, "bSecond");
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UFunction* F = Function("Run");
	FScriptAssembler A;
	// Both bits are set before Second is cleared again, so the clearing has a set neighbour in
	// First that it could damage.
	A.Token(Tok::LetBool).BoolInstance(Second).Token(Tok::True);
	A.Token(Tok::LetBool).BoolInstance(First).Token(Tok::True);
	A.Token(Tok::LetBool).BoolInstance(Second).Token(Tok::False);
	Record(A, [&] { A.BoolInstance(First); });
	Record(A, [&] { A.BoolInstance(Second); });
	// Through None nothing is written.
	A.Token(Tok::LetBool);
	Member(
		A, Tok::Context, [&] { A.Instance(Other); }, 4, [&] { A.BoolInstance(First); });
	// The value still has to be in the code although nothing is stored, since LetBool is followed
	// by a target and a value.
	A.Token(Tok::True);
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	// The test means something only if both bools share one DWORD, so that is asserted first.
	ASSERT_EQ(First->Offset, Second->Offset);
	UScriptTestObject* O = NewObject();
	// Fills other bits of the shared DWORD. They must come through unchanged, so the expected
	// value is 0xF0 with First's bit added and Second's bit clear.
	ValueOf<DWORD>(O, First) = 0xF0;
	Call(O, "Run");
	EXPECT_EQ(ValueOf<DWORD>(O, First), 0xF0u | First->ValueBit);
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 0}));
}

TEST_F(ScriptTest, ConstantsOfEveryKind)
{
	UIntProperty* Ints = AddProperty<UIntProperty>(Class, "Ints", 0, 6);
	UByteProperty* Small = AddProperty<UByteProperty>(Class, "Small");
	UFloatProperty* Real = AddProperty<UFloatProperty>(Class, "Real");
	UObjectProperty* Ref = AddProperty<UObjectProperty>(Class, "Ref");
	UObjectProperty* Cleared = AddProperty<UObjectProperty>(Class, "Cleared");
	UNameProperty* Label = AddProperty<UNameProperty>(Class, "Label");
	UStrProperty* Wide = AddProperty<UStrProperty>(Class, "Wide");
	UStruct* RotatorType = MakeStruct(Package, "Rotator");
	AddProperty<UIntProperty>(RotatorType, "Pitch");
	AddProperty<UIntProperty>(RotatorType, "Yaw");
	AddProperty<UIntProperty>(RotatorType, "Roll");
	// The struct is linked before a property of its type is added, as a property needs the
	// finished layout.
	LinkStruct(RotatorType);
	UStructProperty* Turn = AddStructProperty(Class, "Turn", RotatorType);
	UStructProperty* Where = AddStructProperty(Class, "Where", MakeVectorStruct(Package));

	UFunction* F = Function("Run");
	FScriptAssembler A;
	auto SetInt = [&](INT Index, auto Value) { Let(
												   A, [&] { A.Token(Tok::ArrayElement).IntConst(Index).Instance(Ints); }, Value); };
	SetInt(0, [&] { A.IntConst(-7); });
	SetInt(1, [&] { A.Token(Tok::IntZero); });
	SetInt(2, [&] { A.Token(Tok::IntOne); });
	// True and False are assigned to int elements here and must arrive as 1 and 0.
	SetInt(3, [&] { A.Token(Tok::True); });
	SetInt(4, [&] { A.Token(Tok::False); });
	SetInt(5, [&] { A.Token(Tok::IntConstByte).Byte(200); });
	Let(
		A, [&] { A.Instance(Small); }, [&] { A.ByteConst(255); });
	Let(
		A, [&] { A.Instance(Real); }, [&] { A.FloatConst(-0.5f); });
	Let(
		A, [&] { A.Instance(Ref); }, [&] { A.ObjectConst(Class); });
	Let(
		A, [&] { A.Instance(Cleared); }, [&] { A.Token(Tok::NoObject); });
	Let(
		A, [&] { A.Instance(Label); }, [&] { A.NameConst("Marker12"); });
	Let(
		A, [&] { A.Instance(Wide); }, [&] { A.UnicodeConst(u"A\u0100B"); });
	Let(
		A, [&] { A.Instance(Turn); }, [&] { A.RotationConst(1, -2, 65536); });
	Let(
		A, [&] { A.Instance(Where); }, [&] { A.VectorConst(0.25f, -8, 1e6f); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	// Starts out as a real reference, so the null found afterwards shows that the None constant
	// was written.
	ValueOf<UObject*>(O, Cleared) = O;
	Call(O, "Run");

	EXPECT_EQ(ValueOf<INT>(O, Ints, 0), -7);
	EXPECT_EQ(ValueOf<INT>(O, Ints, 1), 0);
	EXPECT_EQ(ValueOf<INT>(O, Ints, 2), 1);
	EXPECT_EQ(ValueOf<INT>(O, Ints, 3), 1);
	EXPECT_EQ(ValueOf<INT>(O, Ints, 4), 0);
	EXPECT_EQ(ValueOf<INT>(O, Ints, 5), 200);
	EXPECT_EQ(ValueOf<BYTE>(O, Small), 255);
	EXPECT_EQ(ValueOf<FLOAT>(O, Real), -0.5f);
	EXPECT_EQ(ValueOf<UObject*>(O, Ref), Class);
	EXPECT_EQ(ValueOf<UObject*>(O, Cleared), nullptr);
	EXPECT_STREQ(ValueOf<FName>(O, Label).ToText(), "Marker12");
	// U+0100 does not fit in one byte and is expected as 0x7F. The literal is split because B is a
	// hex digit and would otherwise be read as part of the escape.
	EXPECT_STREQ(*ValueOf<FString>(O, Wide), "A\x7F"
											 "B");
	// The three ints of the struct lie next to each other, so they are read as an array from the
	// address of the property.
	INT* Angles = &ValueOf<INT>(O, Turn);
	EXPECT_EQ(Angles[0], 1);
	EXPECT_EQ(Angles[1], -2);
	EXPECT_EQ(Angles[2], 65536);
	FLOAT* Components = &ValueOf<FLOAT>(O, Where);
	EXPECT_EQ(Components[0], 0.25f);
	EXPECT_EQ(Components[1], -8.f);
	EXPECT_EQ(Components[2], 1e6f);
}

TEST_F(ScriptTest, StructMembersComparisonsAndStructValues)
{
	UStruct* Pair = MakeStruct(Package, "Pair");
	UIntProperty* PairA = AddProperty<UIntProperty>(Pair, "A");
	UStrProperty* PairS = AddProperty<UStrProperty>(Pair, "S");
	LinkStruct(Pair);
	UStructProperty* P1 = AddStructProperty(Class, "P1", Pair);
	UStructProperty* P2 = AddStructProperty(Class, "P2", Pair);

	UFunction* Make = Function("MakePair");
	UStructProperty* Ret = AddStructProperty(Make, "ReturnValue", Pair, PF_Parm | PF_ReturnParm);
	(void)Ret;
	UStructProperty* Local = AddStructProperty(Make, "Made", Pair);
	FScriptAssembler M;
	// The token carries the member's property and is followed by the expression for the struct.
	// The same form works as a target, as here, and as a value.
	Let(
		M, [&] { M.Token(Tok::StructMember).Object(PairA).Local(Local); }, [&] { M.IntConst(41); });
	Let(
		M, [&] { M.Token(Tok::StructMember).Object(PairS).Local(Local); }, [&] { M.StringConst("v"); });
	M.Return().Local(Local);
	Install(Make, M);

	UFunction* F = Function("Run");
	FScriptAssembler A;
	// Takes the struct type and then both operands, and records the answer as 1 or 0. The four
	// comparisons below give 1 for the copy, 1 for texts that differ in case, then 0 for equal and
	// 1 for unequal once A is 6 against 5.
	auto Compare = [&](BYTE Token) { Record(A, [&] { A.Token(Token).Object(Pair).Instance(P1).Instance(P2); }); };
	Let(
		A, [&] { A.Token(Tok::StructMember).Object(PairA).Instance(P1); }, [&] { A.IntConst(5); });
	Let(
		A, [&] { A.Token(Tok::StructMember).Object(PairS).Instance(P1); }, [&] { A.StringConst("Same"); });
	// The copy includes the string. P1 is overwritten at the end of the function and P2 still
	// holds its own "SAME", so the two structs share no text.
	Let(
		A, [&] { A.Instance(P2); }, [&] { A.Instance(P1); });
	Compare(Tok::StructCmpEq);
	Let(
		A, [&] { A.Token(Tok::StructMember).Object(PairS).Instance(P2); }, [&] { A.StringConst("SAME"); });
	Compare(Tok::StructCmpEq); // texts compare without case
	Let(
		A, [&] { A.Token(Tok::StructMember).Object(PairA).Instance(P2); }, [&] { A.IntConst(6); });
	Compare(Tok::StructCmpEq);
	Compare(Tok::StructCmpNe);
	// Members of a struct value returned by a function.
	Record(A, [&] { A.Token(Tok::StructMember).Object(PairA).VirtualCall("MakePair").EndParms(); });
	// The struct exists just as the result of the call, not in a variable, and its string must
	// still be readable when the member is taken from it.
	RecordText(A, [&] { A.Token(Tok::StructMember).Object(PairS).VirtualCall("MakePair").EndParms(); });
	Let(
		A, [&] { A.Instance(P1); }, [&] { A.VirtualCall("MakePair").EndParms(); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	Call(O, "Run");

	EXPECT_EQ(Recorded, (std::vector<INT>{1, 1, 0, 1, 41}));
	EXPECT_EQ(RecordedText, (std::vector<std::string>{"v"}));
	// A member's address is the object plus the offset of the struct property plus the offset of
	// the member inside the struct.
	EXPECT_EQ(*(INT*)((BYTE*)O + P1->Offset + PairA->Offset), 41);
	EXPECT_STREQ(**(FString*)((BYTE*)O + P1->Offset + PairS->Offset), "v");
	EXPECT_STREQ(**(FString*)((BYTE*)O + P2->Offset + PairS->Offset), "SAME");
}

TEST_F(ScriptTest, CastsBetweenObjectTypes)
{
	UObjectProperty* Refs = AddProperty<UObjectProperty>(Class, "Refs", 0, 6);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	auto Set = [&](INT Index, auto Value) { Let(
												A, [&] { A.Token(Tok::ArrayElement).IntConst(Index).Instance(Refs); }, Value); };
	// The first three cast an object. Self fits its own class, fails against UPackage and gives
	// None, and passes unchanged when the cast names no class.
	Set(0, [&] { A.Token(Tok::DynamicCast).Object(Class).Token(Tok::Self); });
	Set(1, [&] { A.Token(Tok::DynamicCast).Object(UPackage::GetClassObject()).Token(Tok::Self); });
	Set(2, [&] { A.Token(Tok::DynamicCast).Object(nullptr).Token(Tok::Self); });
	// A meta cast works on class values: the script class is accepted as a kind of
	// UScriptTestObject, the other way round gives None, and so does Self, which is an object but
	// not a class.
	Set(3, [&] { A.Token(Tok::MetaCast).Object(UScriptTestObject::GetClassObject()).ObjectConst(Class); });
	Set(4, [&] { A.Token(Tok::MetaCast).Object(Class).ObjectConst(UScriptTestObject::GetClassObject()); });
	Set(5, [&] { A.Token(Tok::MetaCast).Object(UObject::GetClassObject()).Token(Tok::Self); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	// Every element starts as O, so the ones expected to be null must have been written by the
	// code.
	for (INT i = 0; i < 6; i++)
		ValueOf<UObject*>(O, Refs, i) = O;
	Call(O, "Run");
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 0), O);
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 1), nullptr);
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 2), O);
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 3), Class);
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 4), nullptr);
	EXPECT_EQ(ValueOf<UObject*>(O, Refs, 5), nullptr) << "an object that is no class";
}

TEST_F(ScriptTest, NewMakesObjectsWithTheFlagsScriptMaySet)
{
	UObjectProperty* Made = AddProperty<UObjectProperty>(Class, "Made", 0, 3);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	auto Set = [&](INT Index, auto Value) { Let(
												A, [&] { A.Token(Tok::ArrayElement).IntConst(Index).Instance(Made); }, Value); };
	// The operands come in the order outer, name, flags, class. Without an outer the object lands
	// in the transient package, and a flags value of -1 asks for every bit.
	Set(0, [&] { A.Token(Tok::New).Token(Tok::NoObject).StringConst("Fresh").IntConst(-1).ObjectConst(Class); });
	Set(1, [&] { A.Token(Tok::New).Token(Tok::Self).StringConst("").Token(Tok::IntZero).ObjectConst(Class); });
	// With no class there is nothing to make: the result is None, and the report uses the name
	// that was asked for.
	Set(2, [&] { A.Token(Tok::New).Token(Tok::NoObject).StringConst("Nothing").Token(Tok::IntZero).Token(Tok::NoObject); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	Call(O, "Run");
	UObject* Fresh = ValueOf<UObject*>(O, Made, 0);
	ASSERT_NE(Fresh, nullptr);
	EXPECT_STREQ(Fresh->GetName(), "Fresh");
	EXPECT_EQ(Fresh->Outer, (UObject*)UObject::GetTransientPackage());
	EXPECT_EQ(Fresh->Class, Class);
	// Checked in both directions: no flag outside the mask got through, and every flag inside it
	// is set. The request was for all bits, so this shows the exact set that script can give.
	EXPECT_EQ(Fresh->Flags & ~0x784085u, 0u);
	EXPECT_EQ(Fresh->Flags & 0x784085u, 0x784085u);
	UObject* Unnamed = ValueOf<UObject*>(O, Made, 1);
	ASSERT_NE(Unnamed, nullptr);
	EXPECT_EQ(Unnamed->Outer, O);
	EXPECT_FALSE(Unnamed->GetFName().IsNone());
	EXPECT_EQ(ValueOf<UObject*>(O, Made, 2), nullptr);
	EXPECT_TRUE(Reported("Empty class for object Nothing"));
}

TEST_F(ScriptTest, MarkersLineRecordsAndEarlyEndsOfParameters)
{
	UFunction* F = Function("Run");
	FScriptAssembler A;
	// EatString evaluates a string expression and drops the result. It is tried with a native's
	// result and with a literal, and the code after it must go on at the right byte.
	A.Token(Tok::EatString);
	CallNative(A, NATIVE_Concat, [&] { A.StringConst("eat"); A.StringConst("en"); });
	A.Token(Tok::EatString).StringConst("literal");
	// The first number is the record's version and the second the line, which is why
	// ScriptLineNumber ends at 12.
	A.Token(Tok::LineInfo).Int(100).Int(12).Int(345).Text("Scripted.Run");
	A.Token(Tok::Nothing);
	// A parameter list that ends early: the native's operand reads nothing.
	A.Native(NATIVE_Record).EndParms();
	// An operand left out keeps its zero.
	Record(A, [&] { CallNative(A, NATIVE_AddInt, [&] { A.IntConst(5); A.Token(Tok::Nothing); }); });
	// Version 7 is unknown, so the length of the record is unknown too and the code stops here.
	// The 1 that follows is therefore missing from the record.
	A.Token(Tok::LineInfo).Int(7);
	Record(A, [&] { A.IntConst(1); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	// A line number no record here contains, so the 12 checked below must have been set by the
	// code.
	ScriptLineNumber = -1;
	Call(NewObject(), "Run");
	EXPECT_EQ(ScriptLineNumber, 12);
	EXPECT_EQ(Recorded, (std::vector<INT>{0, 5})) << "a line record of another version stops the code";
	EXPECT_TRUE(Reported("Unknown line record version 7"));
}

TEST_F(ScriptTest, IteratorsRunTheirBodyPerItemAndLeaveOnPop)
{
	UFunction* F = Function("Run");
	UIntProperty* I = AddProperty<UIntProperty>(F, "I");
	FScriptAssembler A;
	// foreach CountTo(3, I) Record(I);
	A.Token(Tok::Iterator);
	CallNative(A, NATIVE_CountTo, [&] { A.IntConst(3); A.Local(I); });
	// The hole after the iterator call takes the offset of the loop's end, where control goes when
	// the items run out. It is patched to the pop, so the iterator is still removed on that path.
	INT End = A.Hole();
	Record(A, [&] { A.Local(I); });
	// Goes back to the body for the next item. The items are 0, 1 and 2, and then control passes
	// to the end.
	A.Token(Tok::IteratorNext);
	A.PatchHere(End);
	A.Token(Tok::IteratorPop);
	Record(A, [&] { A.IntConst(100); });
	// foreach CountTo(5, I) { Record(I); if (I >= 1) break; }
	A.Token(Tok::Iterator);
	CallNative(A, NATIVE_CountTo, [&] { A.IntConst(5); A.Local(I); });
	End = A.Hole();
	Record(A, [&] { A.Local(I); });
	// Jumps out when I < 1 is false, that is at item 1, so 0 and 1 are recorded out of the five.
	INT Break = A.JumpIfNotForward();
	CallNative(A, NATIVE_LessInt, [&] { A.Local(I); A.Token(Tok::IntOne); });
	A.Token(Tok::IteratorNext);
	A.PatchHere(Break);
	// The break path has a pop of its own and then jumps over the one at the normal end. Either
	// way out, the iterator is popped exactly once.
	A.Token(Tok::IteratorPop);
	INT After = A.JumpForward();
	A.PatchHere(End);
	A.Token(Tok::IteratorPop);
	A.PatchHere(After);
	Record(A, [&] { A.IntConst(200); });
	// No items: straight to the loop's end.
	A.Token(Tok::Iterator);
	// With a count of zero the body is not entered, so -1 is not recorded and 300 comes next.
	CallNative(A, NATIVE_CountTo, [&] { A.Token(Tok::IntZero); A.Local(I); });
	End = A.Hole();
	Record(A, [&] { A.IntConst(-1); });
	A.Token(Tok::IteratorNext);
	A.PatchHere(End);
	A.Token(Tok::IteratorPop);
	Record(A, [&] { A.IntConst(300); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{0, 1, 2, 100, 0, 1, 200, 300}));
}
