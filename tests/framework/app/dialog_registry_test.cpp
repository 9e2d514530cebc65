// The dialog registry: opening through the factory, finding and counting, closing by id and by
// object with the result and the deferred deletion, a second open of the same id, and the base
// modal place passing back to the most recent modal dialog.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/dialog.h"

namespace {

class TestDialog : public Frost::Dialog {
 public:
  TestDialog(bool modal, int* deletions) : modal_(modal), deletions_(deletions) {}
  ~TestDialog() override { ++*deletions_; }
  bool IsModal() override { return modal_; }

 private:
  bool modal_;
  int* deletions_;
};

class DialogApp : public TestApp {
 public:
  Frost::Widget* MakeDialog(int, int modal, int, int, int, int) override {
    return new TestDialog(modal != 0, &deletions);
  }
  void OnModalDialogOpened() override { ++modalOpened; }
  void OnModalDialogClosed() override { ++modalClosed; }
  int deletions = 0, modalOpened = 0, modalClosed = 0;
};

using DialogRegistryTest = InitializedAppTest<DialogApp>;

TEST_F(DialogRegistryTest, OpenFindCountAndCloseByIdAndByObject) {
  auto* first = static_cast<TestDialog*>(app->OpenDialog(1, 0, 0, 0, 0, 0));
  auto* second = static_cast<TestDialog*>(app->OpenDialog(2, 0, 0, 0, 0, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(app->FindDialog(1), first);
  EXPECT_EQ(app->FindDialog(2), second);
  EXPECT_EQ(app->FindDialog(3), nullptr);
  EXPECT_EQ(app->CountDialogs(), 2);
  EXPECT_TRUE(app->widgetManager->HasWidget(first));
  EXPECT_EQ(first->result, -1);

  EXPECT_TRUE(app->CloseDialog(1));
  EXPECT_FALSE(app->CloseDialog(1));
  EXPECT_EQ(first->result, 0);  // still alive: the deletion waits for the queue
  EXPECT_FALSE(app->widgetManager->HasWidget(first));
  EXPECT_EQ(app->FindDialog(1), nullptr);
  EXPECT_EQ(app->deletions, 0);
  app->DeleteQueuedWidgets();
  EXPECT_EQ(app->deletions, 1);

  second->result = 5;  // a result given before closing is kept
  app->CloseDialogObject(second);
  EXPECT_EQ(second->result, 5);
  EXPECT_EQ(app->CountDialogs(), 0);
  app->DeleteQueuedWidgets();
  EXPECT_EQ(app->deletions, 2);
}

TEST_F(DialogRegistryTest, ASecondOpenOfAnIdReplacesTheFirst) {
  Frost::Widget* first = app->OpenDialog(7, 0, 0, 0, 0, 0);
  Frost::Widget* again = app->OpenDialog(7, 0, 0, 0, 0, 0);
  EXPECT_NE(first, again);
  EXPECT_EQ(app->FindDialog(7), again);
  EXPECT_EQ(app->CountDialogs(), 1);
  EXPECT_FALSE(app->widgetManager->HasWidget(first));
  app->DeleteQueuedWidgets();
  EXPECT_EQ(app->deletions, 1);
  // The plain application's factory makes nothing.
  EXPECT_EQ(app->AppBase::MakeDialog(1, 0, 0, 0, 0, 0), nullptr);
}

TEST_F(DialogRegistryTest, ModalDialogsHoldTheBaseModalPlaceInTurn) {
  Frost::Widget* modalA = app->OpenDialog(1, 1, 0, 0, 0, 0);
  Frost::Widget* plain = app->OpenDialog(2, 0, 0, 0, 0, 0);
  Frost::Widget* modalB = app->OpenDialog(3, 1, 0, 0, 0, 0);
  EXPECT_EQ(app->widgetManager->ModalWidget(), modalB);
  EXPECT_EQ(app->modalOpened, 2);
  // Closing a dialog that is not modal leaves the modal one in place.
  app->CloseDialog(2);
  EXPECT_EQ(app->widgetManager->ModalWidget(), modalB);
  EXPECT_EQ(app->modalClosed, 0);
  // Closing the modal one gives the place back to the earlier modal dialog.
  app->CloseDialog(3);
  EXPECT_EQ(app->modalClosed, 1);
  EXPECT_EQ(app->widgetManager->ModalWidget(), modalA);
  app->CloseDialogObject(modalA);
  EXPECT_EQ(app->widgetManager->ModalWidget(), nullptr);
  (void)plain;
}

TEST_F(DialogRegistryTest, ADialogsMessageLoopRunsUntilItHasAResult) {
  auto* dialog = static_cast<TestDialog*>(app->OpenDialog(4, 1, 0, 0, 0, 0));
  // The loop ends once the dialog has a result; a widget's update gives it one.
  struct Closer : Frost::Widget {
    TestDialog* target = nullptr;
    void Update() override {
      Frost::Widget::Update();
      if (UpdateCount() == 20) target->result = 2;
    }
  } closer;
  closer.target = dialog;
  app->widgetManager->AddWidget(&closer);
  app->RunMessageLoop(4);
  app->widgetManager->RemoveWidget(&closer);
  EXPECT_EQ(dialog->result, 2);
  EXPECT_EQ(closer.UpdateCount(), 20);
  EXPECT_EQ(app->FindDialog(4), dialog);
  // No such dialog: no loop at all.
  app->RunMessageLoop(99);
}

}  // namespace
