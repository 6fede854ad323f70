// The example host, run as a user would run it.
#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/support/home.h"

namespace test {
namespace {

// The program runs twice with the same arguments. The home is new, so the first run has to build
// the model, and the second finds the file and lists what was saved.
TEST(ModelBuilder, BuildsSavesAndListsAModel) {
  const Home home;
  const std::string program = built("examples/model_builder");
  const std::string file = home.path("work/model.db");

  const Outcome built_model = run({program, file});
  // Stops here on failure, since the second run needs the file that this one writes.
  ASSERT_EQ(built_model.status, 0) << built_model.output << built_model.errors;
  EXPECT_NE(built_model.output.find("updated  Database                 orders.sales.west"),
            std::string::npos)
      << built_model.output;
  EXPECT_NE(built_model.output.find("deleted  Names Server"), std::string::npos);
  EXPECT_EQ(built_model.output.find("change-me"), std::string::npos) << "passwords stay unseen";

  const Outcome listed = run({program, file});
  ASSERT_EQ(listed.status, 0) << listed.errors;
  EXPECT_NE(listed.output.find("LISTENER_alpha.sales.west"), std::string::npos) << listed.output;
  // Searches the whole listing, so no other name in the example may contain "beta".
  EXPECT_EQ(listed.output.find("beta"), std::string::npos) << "the deleted node is gone";
}

TEST(ModelBuilder, LeavesAFileThatIsNoModelAlone) {
  const Home home;
  home.write("work/notes.txt", "not a model\n");

  const Outcome outcome = run({built("examples/model_builder"), home.path("work/notes.txt")});

  // Refusal means status 1, a message on the error stream and a file whose content is unchanged.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("notes.txt is not a network model"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(home.read("work/notes.txt"), "not a model\n");
}

}  // namespace
}  // namespace test
