#include "ObjectList.h"
#include "FreeAndNil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records its own destruction, and whether the reference it was held by had been cleared by then.
class Tracked final : public TObject {
public:
    Tracked(int AId, std::vector<int>& AFreed, const std::unique_ptr<Tracked>* AHolder = nullptr)
        : Id(AId), Freed(AFreed), Holder(AHolder) {}
    ~Tracked() override {
        Freed.push_back(Id);
        if (Holder != nullptr)
            HolderClearedFirst = *Holder == nullptr;
    }

    const int Id;
    std::vector<int>& Freed;
    const std::unique_ptr<Tracked>* Holder;
    inline static bool HolderClearedFirst = false;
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

TEST(FreeAndNil, ClearsTheReferenceBeforeTheObjectIsFreed) {
    std::vector<int> Freed;
    std::unique_ptr<Tracked> Reference;
    Reference = std::make_unique<Tracked>(1, Freed, &Reference);
    FreeAndNil(Reference);
    EXPECT_EQ(Reference, nullptr);
    EXPECT_EQ(Freed, std::vector<int>{1});
    EXPECT_TRUE(Tracked::HolderClearedFirst);
    FreeAndNil(Reference); // freeing nothing is harmless
    EXPECT_EQ(Freed.size(), 1u);
}

} // namespace
