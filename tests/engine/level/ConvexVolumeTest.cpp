// Convex volumes: their stored form and their drawn bounds.
#include "core/serialize/MemoryArchive.h"
#include "engine/actor/Actor.h"
#include "engine/level/ConvexVolume.h"
#include "tests/engine/level/ModelRooms.h"

// Builds volumes in memory, serializes them to byte arrays and checks the exact sizes, then reads
// the filled one back into a fresh object. The same bytes, with one altered, feed the failure
// case, and the volume read back supplies the bounds checked last, so the steps depend on their
// order.
TEST_F(ModelRoomsTest, ConvexVolumeStoresFacesPlanesAndBox)
{
	auto NewVolume = [&]() { return (UConvexVolume*)UObject::ConstructObject(UConvexVolume::GetClassObject(), Map, FName(), 0); };
	UConvexVolume* Empty = NewVolume();
	Empty->VolumeBox = FBox(FVector(-1.f, -2.f, -3.f), FVector(1.f, 2.f, 3.f));
	TArray<BYTE> EmptyBytes;
	FBufferWriter EmptyWriter(EmptyBytes);
	Empty->Serialize(EmptyWriter);
	// The primitive's 41 bytes, two zero counts, the box's 25.
	ASSERT_EQ(EmptyBytes.Num, 41 + 2 + 25);
	EXPECT_EQ(EmptyBytes[41], 0);
	EXPECT_EQ(EmptyBytes[42], 0);

	UConvexVolume* Volume = NewVolume();
	// The face is constructed in place in the slot AddNew returns, before its Vertices array is
	// used.
	FConvexFace* Face = new (Volume->Faces.AddNew()) FConvexFace();
	Face->Plane = FPlane(0.f, 0.f, 1.f, 4.f);
	// The fourth component, 99, has no room in the 12 bytes stored per vertex.
	Face->Vertices.AddItem(FVector(1.f, 2.f, 4.f, 99.f));
	Face->Vertices.AddItem(FVector(3.f, 2.f, 4.f));
	Volume->Planes.AddItem(FPlane(1.f, 0.f, 0.f, 7.f));
	Volume->VolumeBox = FBox(FVector(0.f, 0.f, 0.f), FVector(8.f, 8.f, 8.f));
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Volume->Serialize(Writer);
	// The sum is 125: primitive, face count, face plane, vertex count, two vertices, plane count,
	// plane, box.
	EXPECT_EQ(Bytes.Num, 41 + 1 + 16 + 1 + 2 * 12 + 1 + 16 + 25) << "vertices stored as three floats";

	UConvexVolume* Back = NewVolume();
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	Back->Serialize(Reader);
	EXPECT_FALSE(Reader.IsError);
	// ASSERT ends the test on a wrong count, before Faces[0] is indexed.
	ASSERT_EQ(Back->Faces.Num, 1);
	EXPECT_EQ(Back->Faces[0].Plane.W, 4.f);
	ASSERT_EQ(Back->Faces[0].Vertices.Num, 2);
	EXPECT_EQ(Back->Faces[0].Vertices[0], FVector(1.f, 2.f, 4.f));
	ASSERT_EQ(Back->Planes.Num, 1);
	EXPECT_EQ(Back->Planes[0].W, 7.f);
	EXPECT_EQ(Back->VolumeBox.Max, FVector(8.f, 8.f, 8.f));
	EXPECT_EQ(Back->VolumeBox.IsValid, 1);

	// A face count the file cannot hold is refused.
	Bytes[41] = 0x7F;
	FBufferReader Bad(Bytes.GetData(), Bytes.Num);
	NewVolume()->Serialize(Bad);
	EXPECT_TRUE(Bad.IsError);

	// The drawn box is the stored one wherever the owner stands.
	AActor* Owner = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName("Holder"), 0);
	// A box moved with its owner would span X 500 to 508.
	Owner->Location = FVector(500.f, 0.f, 0.f);
	const FBox Box = Back->GetRenderBoundingBox(Owner);
	EXPECT_EQ(Box.Min, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Box.Max, FVector(8.f, 8.f, 8.f));
}
