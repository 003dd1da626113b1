/*
 * Checks the pool that hands out objects and takes them back by type, using counters of
 * constructions, clears and destructions to show what happened to each object. GetInstance takes
 * from a type's free list or makes a new object when it finds none. ReturnInstance clears the
 * object and puts it on a list, unless the list is full or already holds it. A type object passed
 * to either call picks the list instead of the static type.
 */
#include "host/core/ObjectPool.h"

#include "HostFixture.h"

#include <memory>
#include <vector>

namespace {

using Core::IClear;
using Core::ObjectPool;

struct PoolCounts {
    int made = 0;
    int cleared = 0;
    int destroyed = 0;
};

// Each test uses its own pooled type, since the pool is process-wide.
template <int N>
struct Item : IClear {
    // Being static in a template, the counts are separate for each N, so one test's objects do not
    // disturb another's numbers.
    static inline PoolCounts counts;
    Item() { ++counts.made; }
    ~Item() override { ++counts.destroyed; }
    void Clear() override {
        ++counts.cleared;
        value = 0;
    }
    int value = 0;
};

class ObjectPoolTest : public HostFixture {
protected:
    // Starts a type with an empty list and zero counts (also when tests repeat).
    template <class T>
    static void Fresh() {
        // The list has to be emptied before the counts are reset, because destroying leftover
        // objects raises the destroyed count.
        ObjectPool::Clear<T>();
        T::counts = {};
    }
};

TEST_F(ObjectPoolTest, KeepsAtMost128AndReusesTheLastReturnedFirst) {
    using T = Item<1>;
    Fresh<T>();
    std::vector<std::unique_ptr<T>> made;
    std::vector<T*> raw;
    // All 130 objects are held at the same time, so none can be reused and each call has to make a
    // new one.
    for (int i = 0; i < 130; ++i) {
        made.push_back(ObjectPool::GetInstance<T>());
        raw.push_back(made.back().get());
    }
    for (auto& object : made)
        ObjectPool::ReturnInstance(std::move(object));
    // Objects 0 to 127 fill the list, and 128 and 129 are destroyed on return. Clear runs before
    // the pool looks for room, hence 130 clears.
    EXPECT_EQ(ObjectPool::FreeCount<T>(), 128u);
    EXPECT_EQ(T::counts.destroyed, 2) << "a full pool drops what comes back";
    EXPECT_EQ(T::counts.cleared, 130);

    std::vector<std::unique_ptr<T>> again;
    // The free list works as a stack: object 127 went in last and comes out first, down to object
    // 0.
    for (int i = 127; i >= 0; --i) {
        again.push_back(ObjectPool::GetInstance<T>());
        EXPECT_EQ(again.back().get(), raw[static_cast<std::size_t>(i)]);
    }
    // The list is now empty, so this call makes object number 131.
    auto fresh = ObjectPool::GetInstance<T>();
    EXPECT_EQ(T::counts.made, 131);
    EXPECT_EQ(ObjectPool::FreeCount<T>(), 0u);
}

TEST_F(ObjectPoolTest, ReturningTheSameObjectTwiceLogsOnceAndKeepsOneCopy) {
    using T = Item<2>;
    Fresh<T>();
    auto object = ObjectPool::GetInstance<T>();
    T* raw = object.get();
    ObjectPool::ReturnInstance(std::move(object));
    // The pool must give up this second owner without deleting, since the object is already on its
    // list. Deleting it would leave a dangling pointer there and free the object twice later.
    ObjectPool::ReturnInstance(std::unique_ptr<T>(raw));  // a second owner of the same object
    EXPECT_EQ(ObjectPool::FreeCount<T>(), 1u);
    EXPECT_EQ(T::counts.cleared, 2) << "Clear runs both times";
    EXPECT_EQ(T::counts.destroyed, 0) << "the pool still owns it";
    EXPECT_EQ(Logged(engine::LogKind::Error, "ReturnInstance Exists:type="), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Error, "Item<2>"), 1u);
    EXPECT_EQ(ObjectPool::GetInstance<T>().get(), raw);
}

TEST_F(ObjectPoolTest, NoneIsIgnored) {
    using T = Item<3>;
    Fresh<T>();
    ObjectPool::ReturnInstance(std::unique_ptr<T>());
    EXPECT_EQ(ObjectPool::FreeCount<T>(), 0u);
    EXPECT_EQ(T::counts.cleared, 0);
}

TEST_F(ObjectPoolTest, ClearForgetsOneTypeOrAll) {
    using A = Item<4>;
    using B = Item<5>;
    Fresh<A>();
    Fresh<B>();
    // An object does not have to come from GetInstance; one made elsewhere is accepted too.
    ObjectPool::ReturnInstance(std::make_unique<A>());
    ObjectPool::ReturnInstance(std::make_unique<B>());
    ObjectPool::Clear<A>();
    EXPECT_EQ(ObjectPool::FreeCount<A>(), 0u);
    EXPECT_EQ(A::counts.destroyed, 1);
    EXPECT_EQ(ObjectPool::FreeCount<B>(), 1u);
    ObjectPool::Clear();
    EXPECT_EQ(ObjectPool::FreeCount<B>(), 0u);
    EXPECT_EQ(B::counts.destroyed, 1);
    // The first A was made by make_unique above and destroyed by Clear, so this is the second
    // construction.
    auto again = ObjectPool::GetInstance<A>();
    EXPECT_EQ(A::counts.made, 2) << "a cleared type starts afresh";
}

// A base kept in one list for itself and a derived type.
struct Shape : IClear {
    static inline PoolCounts counts;
    Shape() { ++counts.made; }
    void Clear() override { ++counts.cleared; }
};
// Circle's own counts hide those of Shape. Making a Circle adds one to both, while the inherited
// Clear adds only to Shape's.
struct Circle : Shape {
    static inline PoolCounts counts;
    Circle() { ++counts.made; }
};

TEST_F(ObjectPoolTest, ATypeObjectNamesTheListForBothCalls) {
    Fresh<Shape>();
    Fresh<Circle>();
    // The named Shape list is empty, so the object is built as T, a Circle, and not as the type
    // that names the list.
    auto circle = ObjectPool::GetInstance<Circle>(typeid(Shape));
    Circle* raw = circle.get();
    EXPECT_EQ(Circle::counts.made, 1) << "an empty list makes a new object of T";

    // Returned as a base with the derived type object: it joins the derived list.
    std::unique_ptr<Shape> asShape(circle.release());
    ObjectPool::ReturnInstance(std::move(asShape), typeid(Circle));
    EXPECT_EQ(ObjectPool::FreeCount<Circle>(), 1u);
    EXPECT_EQ(ObjectPool::FreeCount<Shape>(), 0u);
    EXPECT_EQ(Shape::counts.cleared, 1);

    auto again = ObjectPool::GetInstance<Circle>();
    EXPECT_EQ(again.get(), raw);

    // Without a type object a base-typed return goes to the declared type's list.
    ObjectPool::ReturnInstance(std::unique_ptr<Shape>(again.release()));
    EXPECT_EQ(ObjectPool::FreeCount<Shape>(), 1u);
    // The object on the Shape list really is a Circle, so it passes the type check and no new one
    // is made.
    auto fromShapeList = ObjectPool::GetInstance<Circle>(typeid(Shape));
    EXPECT_EQ(fromShapeList.get(), raw) << "the derived object is handed out from the base list";
    EXPECT_EQ(Circle::counts.made, 1);
}

TEST_F(ObjectPoolTest, AnObjectOfAnotherTypeInTheNamedListIsNeverHandedOut) {
    Fresh<Shape>();
    Fresh<Circle>();
    ObjectPool::ReturnInstance(std::make_unique<Shape>());  // a plain Shape, not a Circle
    // Handing out the plain Shape as a Circle would give the caller a pointer to an object of the
    // wrong type. The pool logs the mismatch, leaves the Shape on its list and makes a new Circle.
    auto circle = ObjectPool::GetInstance<Circle>(typeid(Shape));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(Circle::counts.made, 1) << "a new Circle instead of the Shape";
    EXPECT_EQ(ObjectPool::FreeCount<Shape>(), 1u) << "the list stays as it was";
    EXPECT_EQ(Logged(engine::LogKind::Error, "GetInstance type mismatch:type="), 1u);
    EXPECT_EQ(ObjectPool::GetInstance<Shape>() != nullptr, true);
    EXPECT_EQ(ObjectPool::FreeCount<Shape>(), 0u) << "a Shape takes it";
}

}  // namespace
