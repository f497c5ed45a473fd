#include "objects/ObjectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records its own destruction.
class Tracked final : public TObject {
public:
    Tracked(int AId, std::vector<int>& AFreed) : Id(AId), Freed(AFreed) {}
    ~Tracked() override { Freed.push_back(Id); }

    const int Id;
    std::vector<int>& Freed;
};

TEST(ObjectList, KeepsItemsInOrderAndFreesThemAllWithTheList) {
    std::vector<int> Freed;
    {
        TObjectList<Tracked> List;
        EXPECT_EQ(List.Count(), 0);
        for (int Id = 0; Id < 3; ++Id)
            EXPECT_EQ(List.Add(std::make_unique<Tracked>(Id, Freed)), Id);
        EXPECT_EQ(List.Count(), 3);
        for (int Index = 0; Index < 3; ++Index)
            EXPECT_EQ(List.Items(Index).Id, Index);
        EXPECT_TRUE(Freed.empty());
    }
    EXPECT_EQ(Freed.size(), 3u);
}

TEST(ObjectList, AnIndexOutsideTheItemsIsAnError) {
    std::vector<int> Freed;
    TObjectList<Tracked> List;
    EXPECT_THROW(List.Items(0), std::out_of_range);
    List.Add(std::make_unique<Tracked>(7, Freed));
    EXPECT_THROW(List.Items(-1), std::out_of_range);
    EXPECT_THROW(List.Items(1), std::out_of_range);
    EXPECT_EQ(List.Items(0).Id, 7);
}

} // namespace
