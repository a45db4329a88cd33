#pragma once
// Command-line arguments, matched as whole arguments: "--shots2" is not "--shots".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Args {
 public:
  Args() = default;
  Args(int argc, char** argv);  // argv[0], the program, is not an argument
  explicit Args(std::vector<std::string> args);

  bool has(std::string_view flag) const;
  // Value of the first (or last) argument of the form key=value.
  std::optional<std::string> value(std::string_view key) const;
  std::optional<std::string> last_value(std::string_view key) const;
  // First key=value read as a real; def when missing or not a finite number.
  double number(std::string_view key, double def) const;
  const std::vector<std::string>& all() const { return args_; }

 private:
  std::vector<std::string> args_;
};

// The process's arguments; main sets them once with set_process_args.
Args& process_args();
void set_process_args(Args args);

}  // namespace eng
