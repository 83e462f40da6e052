// Globals of every kind the image check must judge. Built into a library of
// its own that nothing links; the check runs over it with the allow list
// beside this file.
#include "platform/ImageSection.h"

int FixtureUntaggedCounter = 0;
ENGINE_IMAGE_DATA int FixtureTaggedCounter = 1;
int FixtureAllowedFlag = 0;
const int FixtureConstant[4] = {1, 2, 3, 4};

namespace
{
	int FixtureHidden[8];
}

struct FFixtureShape
{
	virtual ~FFixtureShape() {}
	virtual int Sides() const { return 0; }
};

int FixtureTouch(int Index)
{
	static int Calls;
	FixtureHidden[Index & 7] += ++Calls;
	FixtureAllowedFlag = FixtureConstant[Index & 3];
	return FixtureHidden[0];
}

// In the image, but set on first use: a restored process would set it again.
int& FixtureFirstUse()
{
	ENGINE_IMAGE_DATA static int Value = FixtureTouch(1);
	return Value;
}

int FixtureSides(const FFixtureShape& Shape)
{
	static FFixtureShape Fallback;
	return Shape.Sides() + Fallback.Sides();
}

// A template's static member lives in a section of its own per object.
template<typename T> struct TFixtureCount
{
	static int Count;
};
template<typename T> int TFixtureCount<T>::Count = 0;

int FixtureCountShapes()
{
	return ++TFixtureCount<FFixtureShape>::Count;
}
