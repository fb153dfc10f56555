// Components: ownership, names, free notification and published fields.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "TestComponents.h"
#include "classes/TypeInfo.h"
#include "rtl/Exceptions.h"

namespace {

// The log all witnesses write to. It lives outside them because their destructors write to it too,
// so it has to outlast each of them.
std::string Events;

// Records its own destruction and every notification it receives.
class TWitness : public TComponent {
 public:
  TWitness(TComponent* owner, const char* name) : TComponent(owner) { SetName(name); }
  // This body runs before the destructor of TComponent, so the name can still be read, and "~Name"
  // comes ahead of whatever the base class sets off, such as the notices and the freeing of owned
  // components.
  ~TWitness() override { Events += "~" + Name() + " "; }

 protected:
  // The name of the departing component is read here, so the tests also rely on it still being
  // there when the notice arrives.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove) Events += Name() + ":removed " + component->Name() + " ";
  }
};

// Frees another component as soon as it hears that any component went away.
class TFreer : public TWitness {
 public:
  TFreer(TComponent* owner, const char* name, TComponent* victim) : TWitness(owner, name), Victim_(victim) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TWitness::Notification(component, operation);
    // Victim_ is emptied before the delete, not after it: freeing the victim can send this same
    // object another opRemove, and that nested call must find null instead of deleting the victim
    // a second time.
    if (operation == TOperation::opRemove && Victim_) delete std::exchange(Victim_, nullptr);
  }

 private:
  TComponent* Victim_;
};

class ComponentTest : public ::testing::Test {
 protected:
  // The log outlives a test, and components on the stack write their "~" entries after the last
  // check, so each test has to start by emptying it.
  void SetUp() override { Events.clear(); }
};

TEST_F(ComponentTest, shouldFreeOwnedComponentsLastCreatedFirst) {
  auto* owner = new TComponent(nullptr);
  new TWitness(owner, "A");
  auto* b = new TWitness(owner, "B");
  new TWitness(b, "B1");
  new TWitness(owner, "C");
  delete owner;
  // B is logged before B1 because B's own destructor body runs first and its owned components are
  // freed only after that, in the base class.
  EXPECT_EQ(Events, "~C ~B ~B1 ~A ");
}

TEST_F(ComponentTest, shouldTellThoseWhoAskedWhenAComponentIsFreed) {
  TComponent owner(nullptr);
  auto* source = new TWitness(nullptr, "Source");
  auto* listener = new TWitness(&owner, "Listener");
  // Source has no owner, so this request is the only thing that ties the two together.
  listener->FreeNotification(source);
  delete source;
  EXPECT_EQ(Events, "~Source Listener:removed Source ");
}

TEST_F(ComponentTest, shouldForgetAListenerThatIsFreedFirst) {
  auto* source = new TWitness(nullptr, "Source");
  auto* listener = new TWitness(nullptr, "Listener");
  listener->FreeNotification(source);
  delete listener;
  // Drops the entry of the listener's own end, so that what follows shows only what freeing the
  // source does.
  Events.clear();
  delete source;
  EXPECT_EQ(Events, "~Source ");
}

TEST_F(ComponentTest, shouldTellNoOneAfterRemoveFreeNotification) {
  auto* source = new TWitness(nullptr, "Source");
  // The listener is on the stack and goes after the check, so its own "~Listener" is not part of
  // the expected text.
  TWitness listener(nullptr, "Listener");
  listener.FreeNotification(source);
  listener.RemoveFreeNotification(source);
  delete source;
  EXPECT_EQ(Events, "~Source ");
}

// The owner passes a removal on to everything it owns; one of them freeing
// a sibling on the way must not make the owner skip or revisit the others.
TEST_F(ComponentTest, shouldTellEveryOwnedComponentOnceWhenOneOfThemFreesAnother) {
  TComponent owner(nullptr);
  auto* first = new TWitness(&owner, "First");
  new TFreer(&owner, "Freer", first);
  new TWitness(&owner, "Last");
  auto* gone = new TWitness(&owner, "Gone");
  Events.clear();
  delete gone;
  // The owner tells First and then Freer of Gone. Freer deletes First at that point, which starts
  // a second round inside the first: Freer and Last hear of First. Then the outer round resumes
  // with Last, which hears of Gone once, although the list has become shorter under it.
  EXPECT_EQ(Events,
            "~Gone First:removed Gone Freer:removed Gone "
            "~First Freer:removed First Last:removed First "
            "Last:removed Gone ");
  EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST_F(ComponentTest, shouldRefuseANameTakenInTheSameOwnerWhateverItsCase) {
  TComponent owner(nullptr);
  new TComponent(&owner);
  owner.Components(0)->SetName("Edit1");
  auto* second = new TComponent(&owner);
  try {
    second->SetName("EDIT1");
    FAIL() << "duplicate name accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named EDIT1 already exists");
  }
  // The refused name leaves the component as it was, here still without a name.
  EXPECT_EQ(second->Name(), "");
  EXPECT_EQ(owner.FindComponent("edit1"), owner.Components(0));

  TComponent elsewhere(nullptr);
  auto* third = new TComponent(&elsewhere);
  EXPECT_NO_THROW(third->SetName("Edit1")) << "names are unique per owner only";
}

// A listener that frees another listener of the same component: the freed
// one leaves the list before its turn and is never told.
TEST_F(ComponentTest, shouldNotTellAListenerFreedByAnEarlierOne) {
  auto* source = new TWitness(nullptr, "Source");
  auto* second = new TWitness(nullptr, "Second");
  auto* freer = new TFreer(nullptr, "Freer", second);
  second->FreeNotification(source);
  freer->FreeNotification(source);
  Events.clear();
  delete source;
  // Second asked first and Freer last, yet Freer is told first: the latest request is served
  // first. That is why Freer can free Second before its turn, and no "Second:removed" appears.
  EXPECT_EQ(Events, "~Source Freer:removed Source ~Second ");
  // Only Freer is left to free, as it has no owner; Second went during the notification.
  delete freer;
}

TEST_F(ComponentTest, shouldStayWithItsOwnerWhenAnotherRefusesItsName) {
  TComponent first(nullptr);
  TComponent second(nullptr);
  auto* moving = new TComponent(&first);
  moving->SetName("Edit1");
  auto* taken = new TComponent(&second);
  taken->SetName("EDIT1");
  // The clash is only a matter of case, Edit1 against EDIT1, and has to be found before anything
  // is moved: the checks below want the component still listed by its first owner and not by the
  // second.
  EXPECT_THROW(second.InsertComponent(moving), EComponentError);
  EXPECT_EQ(moving->Owner(), &first);
  EXPECT_EQ(first.FindComponent("Edit1"), moving);
  EXPECT_EQ(second.ComponentCount(), 1);

  taken->SetName("Other");
  // With the name free the same call succeeds, and the component leaves the list of its former
  // owner, so that it never has two that would free it.
  second.InsertComponent(moving);
  EXPECT_EQ(moving->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  second.InsertComponent(moving);
  EXPECT_EQ(second.ComponentCount(), 2) << "inserting into its own owner changes nothing";
}

TEST_F(ComponentTest, shouldKeepTheOwnersFieldInStepWithNameAndLife) {
  TTestForm form(nullptr);
  auto* control = new TTestControl(&form);
  // The control is owned by the form already, but without the name Control1 nothing links it to
  // the field.
  EXPECT_EQ(form.Control1, nullptr);
  control->SetName("Control1");
  EXPECT_EQ(form.Control1, control);
  control->SetName("Other");
  EXPECT_EQ(form.Control1, nullptr);
  control->SetName("Control1");
  // Freeing the control has to empty the field as well, or the form would keep a pointer to a
  // destroyed object.
  delete control;
  EXPECT_EQ(form.Control1, nullptr);
}

TEST_F(ComponentTest, shouldKeepItsOldNameWhenTheFieldOfThatNameHoldsAnotherClass) {
  TTestForm form(nullptr);
  auto* link = new TTestLink(&form);
  link->SetName("Spare");
  // The field Control1 cannot hold a TTestLink. The refusal must come before the name changes, so
  // that name and field stay in step, and the link is still called Spare.
  EXPECT_THROW(link->SetName("Control1"), EComponentError);
  EXPECT_EQ(link->Name(), "Spare");
  EXPECT_EQ(form.Control1, nullptr);
}

TEST_F(ComponentTest, shouldCreateARegisteredClassByNameOwnedByTheGivenOwner) {
  TComponent owner(nullptr);
  // Class names are looked up without regard to case. The cast below shows that the object made is
  // a real TTestControl and not just its base.
  TComponent* created = GetClass("ttestcontrol")->Create(&owner);
  EXPECT_NE(dynamic_cast<TTestControl*>(created), nullptr);
  EXPECT_EQ(created->Owner(), &owner);
  try {
    GetClass("TNoSuchThing");
    FAIL() << "unknown class found";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
  }
}

TEST_F(ComponentTest, shouldLetAPropertyHideTheOneOfTheSameNameAbove) {
  const TClassInfo* control = ClassInfoOf<TTestControl>();
  TTestControl instance(nullptr);
  // The lookup ignores case and finds the nearer Left: the 7 arrives in Left(), while DesignLeft()
  // keeps its 0.
  control->FindProperty("LEFT")->SetOrdinal(instance, 7);
  EXPECT_EQ(instance.Left(), 7);
  EXPECT_EQ(instance.DesignLeft(), 0);
  int lefts = 0;
  // SameText counts as 1 for a match, so the sum is the number of entries called Left; the hidden
  // one must not be listed beside the one that hides it.
  for (const TPropInfo* p : control->Properties()) lefts += SameText(p->Name, "Left");
  EXPECT_EQ(lefts, 1);
  EXPECT_TRUE(control->InheritsFrom(ClassInfoOf<TComponent>()));
  EXPECT_FALSE(ClassInfoOf<TComponent>()->InheritsFrom(control));
}

}  // namespace
