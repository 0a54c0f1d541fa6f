// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interpreter of morvane script: a line is lexed and run at once; the end of a member chain
// is kept as a reference until the statement says whether it is read, put or called.
#include "cli/script.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <morvane/control/automation/control_object.h>
#include <morvane/control/automation/dispatch.h>
#include <morvane/control/automation/events.h>
#include <morvane/document/functions.h>
#include <morvane/host/numeric.h>
#include <morvane/host/output_file.h>
#include <morvane/platform/limits.h>

#include "cli/bag_file.h"
#include "cli/commands.h"
#include "headless/headless_container.h"

namespace morvane::cli {

// Runs a script of statements and directives against a control in a headless host. ExecuteScript
// reads the lines and hands each to one Interpreter, whose Run sends it to Directive when it
// starts with ! and otherwise through a Lexer to Statement. From there Chain, Member and
// Expression work along the tokens, and Call makes the dispatch calls. An error found on the way
// is thrown as a ScriptError and ends in Run, which reports it with the line number. Directives
// act on the container and the control directly instead of through dispatch.
constexpr char kScriptSyntaxText[] = R"(usage: morvane script [--strict] [FILE]

Runs the statements of FILE (standard input when there is none), one a line, against the list
control in a headless container with a client area of 120 x 300, as an automation client does:
every name is looked up through the control's dispatch interface and every call is made by its
identifier.

Statements:
  ? EXPR             print the value on a line of its own: numbers in decimal, text as it is,
                     True or False, Nothing for no object; another object prints its default
                     member (Thumbnails(1) its ID), an image its ID as well (Images(1))
  NAME = EXPR        put a property: ThumbSize = 48, Images(1).Text = "x", SelectedItem = 2;
                     a Filename whose file does not load is an error saying why
  Set NAME = EXPR    put a property by reference: Set SelectedItem = Images(3)
  NAME [ARG, ...]    call a method: Clear, EnsureVisible "01601608", EnsureVisible("01601608")
  ' ...              a comment, from a ' outside a string to the end of the line

Expressions are member chains with arguments (Images(1).Width, Images("03203208").Text,
SelectedItem.ID, GetItemIndex("03203208")), literals ("text" with "" for a quote, 12, 2.5,
1E3, &HFF, True, False, Nothing, Null) and unary minus. Names ignore letter case. Reading an
object property with arguments passes them to the object's default member: Images(1) is
Images.Item(1).

Host directives:
  !size W H                     size the client area
  !mouse move|down|up BUTTON SHIFT X Y
                                pointer input: BUTTON 1 left, 2 right, 4 middle; SHIFT 1 Shift,
                                2 Ctrl, 4 Alt; a press acts on the item under the last move
  !dblclick                     a double click, sent between a release and the next release
  !key down|up KEYCODE SHIFT    a key, as a virtual-key code (38 Up, 40 Down, 36 Home, 35 End)
  !wheel DELTA                  the wheel turned by DELTA eighths of a degree (120 a notch,
                                negative towards the user), 3 rows a notch
  !scroll VALUE                 the user scrolls to VALUE with an arrow or a page click
  !drag VALUE                   the user drags the scroll box to VALUE and lets go
                                (input goes nowhere while Enabled is False or at design
                                time, as on a screen; a press or release where the pointer
                                was not comes after a move there; a hidden or disabled
                                scroll bar does not move)
  !events on|off                print each event as "event NAME ARG=VALUE ...", an image by its
                                ID or Nothing
  !usermode on|off              run mode, or design mode
  !font FAMILY                  the container's font changes to FAMILY (a started control
                                takes its face for the captions)
  !bag read FILE                restore the properties from a bag file (Key=Type:Value lines)
  !bag write [FILE]             save the properties to FILE, or print them
  !png FILE                     write the control's surface as PNG
  !queue STATEMENT              run the statement or directive during the control's next yield
                                to its container, as input arriving while it paints

The files of !bag write and !png are replaced atomically (a link there is replaced, not written
through). A line holds at most 1 MiB.
Message boxes print as "msgbox TITLE: TEXT". An error prints one line on standard error,
"line N: WHAT" (unknown name 'Foo', type mismatch, overflow, member not found, wrong number of
arguments, argument not optional, object required, a syntax error, or a directive's usage), and
the script goes on; with --strict it stops there, with exit status 1.
)";
// The text itself is a constexpr array so that the static_assert in Directive can search it while
// compiling; this pointer gives the same text as a plain C string.
const char* const kScriptSyntax = kScriptSyntaxText;

namespace {

using automation::Dispatch;
using automation::DISPID;
using automation::HRESULT;

// Carries the words of an error up to Run, which adds the line number. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct ScriptError {
  std::string message;
};

// noreturn lets functions such as Negate end in a call to this without returning a value.
[[noreturn]] void Fail(std::string message) {
  throw ScriptError{std::move(message)};
}

std::string ErrorText(HRESULT hr) {
  switch (hr) {
    case automation::DISP_E_MEMBERNOTFOUND:
      return "member not found";
    case automation::DISP_E_TYPEMISMATCH:
      return "type mismatch";
    case automation::DISP_E_OVERFLOW:
      return "overflow";
    case automation::DISP_E_BADPARAMCOUNT:
      return "wrong number of arguments";
    case automation::DISP_E_PARAMNOTOPTIONAL:
      return "argument not optional";
    case automation::E_INVALIDARG:
      return "invalid argument";
    default: {
      // "error 0x" and eight digits take 16 characters and a closing zero, so 32 bytes are enough.
      char text[32];
      std::snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(hr));
      return text;
    }
  }
}

// Ends the current line when a dispatch call has failed, so what follows a Check can count on
// success.
void Check(HRESULT hr) {
  if (!automation::Succeeded(hr)) Fail(ErrorText(hr));
}

// Folds the case of text alone, so lower must be given in lower case. Just the ASCII letters are
// folded, whatever the locale, and the lengths must agree: "settle" is not "set".
bool IsWord(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// Blanks are spaces and tabs. The result is a view into the text given and lasts no longer than
// that text.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first blank-separated word and the rest.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  text = Trim(text);
  const std::size_t end = text.find_first_of(" \t");
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), Trim(text.substr(end))};
}

// An integer literal is an Integer when it fits 16 bits and a Long when it fits 32, as in the
// language hosts write; anything else is a Double.
host::Variant NumberLiteral(std::string_view text, bool integral) {
  const std::optional<double> value = host::ParseNumericText(text);
  if (!value) Fail("syntax error: bad number '" + std::string(text) + "'");
  // integral says how the literal was written, not what its value is: 12 becomes an Integer, 40000
  // a Long and 3000000000 a Double, while 2.0 stays a Double because of its point.
  if (integral) {
    if (const auto integer = host::RoundToInteger<std::int16_t>(*value)) {
      return host::Variant(*integer);
    }
    if (const auto long_value = host::RoundToInteger<std::int32_t>(*value)) {
      return host::Variant(*long_value);
    }
  }
  return host::Variant(*value);
}

enum class Token { End, Name, Literal, Symbol };

// Holds one token at a time: the constructor reads the first and Advance replaces it with the
// next. Tokens are views into the text given, so that text must outlive the lexer and the names
// taken from it. A copy keeps its own place in the text, which Statement uses to look ahead.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) { Advance(); }

  Token kind() const { return kind_; }
  // The token's text: a name, a symbol, a literal as written.
  std::string_view text() const { return token_; }
  const host::Variant& literal() const { return literal_; }
  bool AtEnd() const { return kind_ == Token::End; }

  // Takes the symbol and moves on, or leaves the lexer as it was, so a caller can try one symbol
  // after another. A symbol is one character long, so comparing the first is enough.
  bool Accept(char symbol) {
    if (kind_ != Token::Symbol || token_[0] != symbol) return false;
    Advance();
    return true;
  }
  void Expect(char symbol) {
    if (!Accept(symbol)) Fail(std::string("syntax error: expected '") + symbol + "'");
  }
  void ExpectEnd() const {
    if (!AtEnd()) Fail("syntax error: unexpected '" + std::string(token_) + "'");
  }

  void Advance() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    const std::size_t start = pos_;
    // pos_ stays where it is at the end or at a comment, so further calls give End again. An
    // apostrophe inside a string is not seen here, because String reads past it.
    if (pos_ == text_.size() || text_[pos_] == '\'') {
      kind_ = Token::End;
      token_ = {};
      return;
    }
    const char c = text_[pos_];
    // A name may hold digits but not start with one; an underscore may come first.
    if (IsNameChar(c) && !IsDigit(c)) {
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      Set(Token::Name, start);
    } else if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      // A point starts a number only before a digit: .5 is a number, while the point in
      // Images(1).Text is a symbol.
      Number(start);
    } else if (c == '&' && pos_ + 1 < text_.size() &&
               std::string_view("HhOo").find(text_[pos_ + 1]) != std::string_view::npos) {
      // Takes every name character after the prefix, so that &HFG reaches NumberLiteral whole
      // instead of splitting into a number and a name.
      pos_ += 2;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      Set(Token::Literal, start);
      literal_ = NumberLiteral(token_, true);
    } else if (c == '"') {
      String(start);
    } else if (std::string_view("(),.=-?").find(c) != std::string_view::npos) {
      ++pos_;
      Set(Token::Symbol, start);
    } else {
      Fail(std::string("syntax error: unexpected '") + c + "'");
    }
  }

 private:
  void Set(Token kind, std::size_t start) {
    kind_ = kind;
    token_ = text_.substr(start, pos_ - start);
  }

  // Reads digits, then an optional fraction and an optional exponent. Either of these makes the
  // literal a Double, so 12 is integral while 12. and 1E3 are not. An exponent without digits is
  // still taken as part of the token, and NumberLiteral decides whether the whole can be read.
  void Number(std::size_t start) {
    bool integral = true;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integral = false;
      for (++pos_; pos_ < text_.size() && IsDigit(text_[pos_]);) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    Set(Token::Literal, start);
    literal_ = NumberLiteral(token_, integral);
  }

  // "" inside the quotes stands for one quote.
  void String(std::size_t start) {
    std::string value;
    // Starts after the opening quote. At a doubled quote pos_ moves to the second one, which is
    // then added like any other character: "a""b" gives a"b. A single quote ends the loop.
    for (++pos_;; ++pos_) {
      if (pos_ == text_.size()) Fail("syntax error: the string has no closing quote");
      if (text_[pos_] == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          ++pos_;
        } else {
          break;
        }
      }
      value += text_[pos_];
    }
    // Steps over the closing quote first, so the token as written has both quotes while literal_
    // holds the text without them.
    ++pos_;
    Set(Token::Literal, start);
    literal_ = host::Variant(std::move(value));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  Token kind_ = Token::End;
  std::string_view token_;
  host::Variant literal_;
};

// Keeps the type where the result fits and widens it where the lowest value has no opposite:
// Integer -32768 gives Long 32768, and Long -2147483648 gives a Double. Null stays Null; a value
// of another type becomes a Double if it converts and is a type mismatch if not. A script's -32768
// is a Long, since the 32768 after the minus is already too big for an Integer.
host::Variant Negate(const host::Variant& value) {
  switch (value.Type()) {
    case host::VariantType::Null:
      return value;
    case host::VariantType::Integer: {
      const std::int16_t x = *value.ToInteger();
      return x == std::numeric_limits<std::int16_t>::min() ? host::Variant(-std::int32_t{x})
                                                           : host::Variant(std::int16_t(-x));
    }
    case host::VariantType::Long: {
      const std::int32_t x = *value.ToLong();
      return x == std::numeric_limits<std::int32_t>::min() ? host::Variant(-static_cast<double>(x))
                                                           : host::Variant(-x);
    }
    case host::VariantType::Single:
      return host::Variant(-*value.ToSingle());
    default:
      if (const std::optional<double> x = value.ToDouble()) return host::Variant(-*x);
      Fail("type mismatch");
  }
}

// Writes what it is given to out, each line after a prefix.
class PrefixedLines final : public std::streambuf {
 public:
  PrefixedLines(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}

 protected:
  // The buffer has no storage of its own, so each character written arrives here one by one. The
  // prefix is written before the first character of a line rather than after a newline, so none is
  // left dangling after the last line.
  int overflow(int c) override {
    // A call with eof brings no character to write; any result other than eof reports success.
    if (c == traits_type::eof()) return 0;
    if (at_line_start_) out_ << prefix_;
    out_.put(static_cast<char>(c));
    at_line_start_ = c == '\n';
    return c;
  }

 private:
  std::ostream& out_;
  std::string prefix_;
  bool at_line_start_ = true;
};

// The ID of an image (or a row), read through its own interface; nothing for other objects.
std::optional<std::string> ImageID(const host::Variant& value);

// Runs the lines of one script against one control, whose state carries over from line to line.
// Run can be entered while another Run is at work, when the container carries out a statement
// given to !queue. Each Run therefore has its own Lexer, while depth_ is shared and goes on
// counting from the outer expression, as the stack does.
class Interpreter {
 public:
  Interpreter(std::ostream& out, std::ostream& err, const ScriptOptions& options);

  // Runs one line; its errors are reported here, so that none leaves a queued statement.
  void Run(std::string_view line, int number);
  bool stopped() const { return stopped_; }

 private:
  // A member of an object, named and with its arguments, not called yet: the end of a chain.
  struct Reference {
    Dispatch object;
    // A view into the line being run, so a Reference must not be kept beyond that line.
    std::string_view name;
    std::vector<host::Variant> args;
    // Set when a ( followed the name, even with nothing inside, so that Statement does not look
    // for arguments again.
    bool parenthesized = false;
  };

  void Statement(Lexer& lexer);
  host::Variant Expression(Lexer& lexer);
  host::Variant Operand(Lexer& lexer);
  Reference Chain(Lexer& lexer);
  Reference Member(Lexer& lexer, Dispatch object);
  host::Variant Call(Reference& reference, std::uint16_t flags);
  std::string Text(const host::Variant& value);
  // A put of Filename that left the control empty fails with the reason the file did not load.
  void FilenameLoaded(const std::string& path);
  void Directive(std::string_view text, int number);
  void OnEvent(DISPID id, std::span<host::Variant> args);

  std::ostream& out_;
  std::ostream& err_;
  const ScriptOptions options_;
  // The order of these members matters: messages_ writes into this buffer, host_ is given a
  // pointer to messages_, and control_ refers into host_. Members are built from the top down and
  // destroyed from the bottom up, so moving one could leave another using something not yet built
  // or already gone.
  PrefixedLines message_lines_;
  std::ostream messages_;
  headless::HeadlessHost host_;
  Morvane& control_;
  // Kept beside root_ so that Statement can tell whether a put went to the control itself or to
  // another object.
  const std::shared_ptr<automation::ControlObject> object_;
  const Dispatch root_;
  const std::shared_ptr<automation::DispatchEventSink> events_;
  bool print_events_ = false;
  // Once set, Run ignores every further line, queued statements included.
  bool stopped_ = false;
  int depth_ = 0;  // of the expressions being evaluated, each inside the one before
};

Interpreter::Interpreter(std::ostream& out, std::ostream& err, const ScriptOptions& options)
    : out_(out),
      err_(err),
      options_(options),
      message_lines_(out, "msgbox "),
      messages_(&message_lines_),
      host_(headless::HeadlessHost::Options{.width = 120, .height = 300, .messages = &messages_}),
      control_(*host_.control),
      object_(std::make_shared<automation::ControlObject>(control_)),
      root_(*Dispatch::Of(object_)),
      events_(std::make_shared<automation::DispatchEventSink>(
          [this](DISPID id, std::span<host::Variant> args) { OnEvent(id, args); })) {
  // Connected last, when print_events_ and the other members that OnEvent reads have their values.
  control_.setEventSink(events_);
}

void Interpreter::Run(std::string_view line, int number) {
  if (stopped_) return;
  try {
    const std::string_view text = Trim(line);
    if (!text.empty() && text[0] == '!') {
      // The text still has its comment at this point; Directive cuts it off itself, while for
      // statements the Lexer stops at it.
      Directive(text.substr(1), number);
    } else {
      Lexer lexer(text);
      Statement(lexer);
    }
  } catch (const ScriptError& error) {
    out_.flush();  // keeps the error after what the lines before it printed
    err_ << "line " << number << ": " << error.message << '\n';
    // Without --strict this stays false and the script goes on. A queued statement that fails
    // under --strict sets it as well, and the script then ends after the line that was running.
    stopped_ = options_.strict;
  }
}

// Reads the left side without calling its last member, since only the next token tells what is
// meant: = makes it a put, anything else a method call. In Images(1).Text = "x", Chain reads
// Images(1) and leaves Text open, and the put passes "x" to it. An empty line or a lone comment
// does nothing.
void Interpreter::Statement(Lexer& lexer) {
  if (lexer.AtEnd()) return;
  if (lexer.Accept('?')) {
    const host::Variant value = Expression(lexer);
    // Comes before the output, so "? 1 2" reports an error and prints no value.
    lexer.ExpectEnd();
    out_ << Text(value) << '\n';
    return;
  }
  bool set = false;
  if (lexer.kind() == Token::Name && IsWord(lexer.text(), "set")) {
    // Set is a keyword only when another name follows; in "Set = 1" it names a member. The look
    // ahead works on a copy, so nothing is consumed when it turns out to be a name.
    Lexer after = lexer;
    after.Advance();
    set = after.kind() == Token::Name;
    if (set) lexer.Advance();
  }
  Reference reference = Chain(lexer);
  if (lexer.Accept('=')) {
    host::Variant value = Expression(lexer);
    lexer.ExpectEnd();
    // The new value goes last, after any arguments the member was written with.
    reference.args.push_back(std::move(value));
    Call(reference, set ? automation::DISPATCH_PROPERTYPUTREF : automation::DISPATCH_PROPERTYPUT);
    // Comparing the object keeps this test to the control's own Filename. The last argument is the
    // value just put, which is the path to report on.
    if (reference.object.Object() == object_ && IsWord(reference.name, "filename")) {
      FilenameLoaded(reference.args.back().ToString().value_or(""));
    }
    return;
  }
  if (set) Fail("syntax error: expected '='");
  // Without parentheses the arguments run to the end of the line, as in EnsureVisible "01601608".
  // With them Member has already read the list, and whatever follows is refused by ExpectEnd.
  if (!reference.parenthesized && !lexer.AtEnd()) {
    do {
      reference.args.push_back(Expression(lexer));
    } while (lexer.Accept(','));
  }
  lexer.ExpectEnd();
  Call(reference, automation::DISPATCH_METHOD);
}

// Expressions nest by recursion, so their depth is bounded well inside the stack of any thread.
constexpr int kMaxNesting = 256;

host::Variant Interpreter::Expression(Lexer& lexer) {
  // Tested before the count goes up, so 256 levels are allowed and the next one fails. Each unary
  // minus and each argument list inside another adds a level.
  if (depth_ == kMaxNesting) {
    Fail("too deeply nested: more than " + std::to_string(kMaxNesting) +
         " expressions one inside another");
  }
  // Leave takes the level back on a normal return and when Fail throws. Without it, each failed
  // line would leave less room for the lines after it.
  ++depth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  return Operand(lexer);
}

host::Variant Interpreter::Operand(Lexer& lexer) {
  // The minus applies to everything in the operand after it: -Images(1).Width negates the width,
  // and --5 gives 5.
  if (lexer.Accept('-')) return Negate(Expression(lexer));
  if (lexer.kind() == Token::Literal) {
    host::Variant value = lexer.literal();
    lexer.Advance();
    return value;
  }
  if (lexer.kind() != Token::Name) Fail("syntax error: expected a value");
  const std::string_view word = lexer.text();
  std::optional<host::Variant> keyword;
  // These words are tested before any lookup, so a member with such a name cannot start a chain.
  // After a point Member takes them as ordinary names.
  if (IsWord(word, "true")) keyword = host::Variant(true);
  if (IsWord(word, "false")) keyword = host::Variant(false);
  if (IsWord(word, "nothing")) keyword = host::Variant(nullptr);
  if (IsWord(word, "null")) keyword = host::Variant::Null();
  if (keyword) {
    lexer.Advance();
    return *keyword;
  }
  Reference reference = Chain(lexer);
  // Asks for a method or a property at once, because a name in an expression does not show which
  // of the two it is.
  return Call(reference, automation::DISPATCH_METHOD | automation::DISPATCH_PROPERTYGET);
}

// Reads a name and, when a ( follows, its arguments. The arguments are evaluated here and may call
// members of their own, but the member named is left for the caller to call.
Interpreter::Reference Interpreter::Member(Lexer& lexer, Dispatch object) {
  if (lexer.kind() != Token::Name) Fail("syntax error: expected a name");
  Reference reference{std::move(object), lexer.text(), {}, false};
  lexer.Advance();
  if (lexer.Accept('(')) {
    reference.parenthesized = true;
    if (!lexer.Accept(')')) {
      do {
        reference.args.push_back(Expression(lexer));
      } while (lexer.Accept(','));
      lexer.Expect(')');
    }
  }
  return reference;
}

// A chain starts at the control; each '.' reads the member before it and goes on from its value.
Interpreter::Reference Interpreter::Chain(Lexer& lexer) {
  Reference reference = Member(lexer, root_);
  // In Images(1).Width the point makes the loop call Images with 1, and the image it returns
  // becomes the object on which Width is named. Width itself is returned uncalled, so the same
  // code serves reading, putting and calling.
  while (lexer.Accept('.')) {
    const host::Variant value =
        Call(reference, automation::DISPATCH_METHOD | automation::DISPATCH_PROPERTYGET);
    std::optional<Dispatch> object = Dispatch::Of(value.ToObject());
    // What stands before a point must be an object: ThumbSize.X stops here, as ThumbSize is a
    // number.
    if (!object) Fail("object required");
    reference = Member(lexer, *std::move(object));
  }
  return reference;
}

// The name is looked up only now, after the arguments and any new value have been evaluated. In
// "Foo = Bar" with both unknown, the error therefore names Bar.
host::Variant Interpreter::Call(Reference& reference, std::uint16_t flags) {
  DISPID id = 0;
  if (!automation::Succeeded(reference.object.GetIDsOfNames(reference.name, &id))) {
    Fail("unknown name '" + std::string(reference.name) + "'");
  }
  host::Variant result;
  Check(reference.object.Invoke(id, flags, reference.args, &result));
  return result;
}

std::string Interpreter::Text(const host::Variant& value) {
  // Null and Nothing are tested first because they print as words of their own rather than through
  // the conversion below.
  if (value.IsNull()) return "Null";
  if (value.IsObject() && value.ToObject() == nullptr) return "Nothing";
  host::Variant text;
  const HRESULT converted = automation::ChangeType(value, automation::Type::String, text);
  // An image has no default member; it prints as its ID, which is what a row's default is.
  if (!automation::Succeeded(converted) && value.IsObject()) {
    if (const std::optional<std::string> id = ImageID(value)) return *id;
  }
  // Reached with a failed conversion when there was no ID to fall back on; the error reported is
  // that of the conversion.
  Check(converted);
  return *text.AsString();
}

// Runs after a put that dispatch itself accepted, as a file that does not load shows only in the
// control being empty. An empty path names no file, so an empty control is then no error.
void Interpreter::FilenameLoaded(const std::string& path) {
  if (path.empty() || control_.ItemsCount() > 0) return;
  Fail(path + ": " + mFunctions::WhyNotLoaded(path, control_.Document()));
}

// An argument of a directive, as a number of type T: usage says what the directive takes.
template <typename T>
T Number(std::string_view word, std::string_view usage) {
  const std::optional<double> value = host::ParseNumericText(word);
  if (!value) Fail("usage: " + std::string(usage));
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(*value);
  } else {
    // A number that does not fit T ends in the same usage message as a word that is no number.
    const std::optional<T> integer = host::RoundToInteger<T>(*value);
    if (!integer) Fail("usage: " + std::string(usage));
    return *integer;
  }
}

// Expects text already trimmed, as Directive passes it: blanks alone would give one empty word
// instead of none.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const auto [word, rest] = SplitWord(text);
    words.push_back(word);
    text = rest;
  }
  return words;
}

// The words must be in lower case exactly, unlike the names in statements.
bool OnOff(const std::vector<std::string_view>& words, std::string_view usage) {
  if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
    Fail("usage: " + std::string(usage));
  }
  return words[0] == "on";
}

// Looks the name up in a table, checks the number of words and runs the entry's function. The
// functions are lambdas without captures, so they convert to plain function pointers and the table
// can be built while compiling; each is given the interpreter as self. Directive names match
// exactly, in lower case.
void Interpreter::Directive(std::string_view text, int number) {
  // What a directive is given: the line after its name as it is (for !queue), the same without
  // a comment, its words, and the directive's own usage for its errors.
  struct Given {
    std::string_view rest;
    std::string_view arguments;
    std::vector<std::string_view> words;
    std::string_view usage;
    int number;
    [[noreturn]] void Usage() const { Fail("usage: " + std::string(usage)); }
  };
  // One entry a directive: its name, its usage, how many words it takes (kAnyText: a text of
  // its own) and what it does.
  constexpr int kAnyText = -1;
  struct Entry {
    std::string_view name;
    std::string_view usage;
    int words;
    void (*run)(Interpreter& self, const Given& given);
  };
  static constexpr Entry kDirectives[] = {
      {"size", "!size W H", 2,
       [](Interpreter& self, const Given& g) {
         const auto width = Number<std::int16_t>(g.words[0], g.usage);
         const auto height = Number<std::int16_t>(g.words[1], g.usage);
         // The 16-bit type already limits each side to 32767; this refuses zero and negative
         // sizes.
         if (width < 1 || height < 1) g.Usage();
         if (std::int64_t{width} * height * 4 > platform::kMaxSurfaceBytes) {
           Fail("!size " + std::to_string(width) + " " + std::to_string(height) +
                ": the surface would be over the " +
                std::to_string(platform::kMaxSurfaceBytes >> 20) + " MiB a surface may take");
         }
         self.host_.site->SetClientSize(width, height);
       }},
      {"mouse", "!mouse move|down|up BUTTON SHIFT X Y", 5,
       [](Interpreter& self, const Given& g) {
         // The numbers are read before the first word is looked at, so no input is sent when any
         // part of the line is wrong.
         const auto button = Number<std::int16_t>(g.words[1], g.usage);
         const auto shift = Number<std::int16_t>(g.words[2], g.usage);
         const auto x = Number<float>(g.words[3], g.usage);
         const auto y = Number<float>(g.words[4], g.usage);
         headless::HeadlessContainer& site = *self.host_.site;
         if (g.words[0] == "move") {
           site.MouseMove(button, shift, x, y);
         } else if (g.words[0] == "down") {
           site.MouseDown(button, shift, x, y);
         } else if (g.words[0] == "up") {
           site.MouseUp(button, shift, x, y);
         } else {
           g.Usage();
         }
       }},
      {"dblclick", "!dblclick", 0,
       [](Interpreter& self, const Given&) { self.host_.site->DblClick(); }},
      {"key", "!key down|up KEYCODE SHIFT", 3,
       [](Interpreter& self, const Given& g) {
         const auto key_code = Number<std::int16_t>(g.words[1], g.usage);
         const auto shift = Number<std::int16_t>(g.words[2], g.usage);
         if (g.words[0] == "down") {
           self.host_.site->KeyDown(key_code, shift);
         } else if (g.words[0] == "up") {
           self.host_.site->KeyUp(key_code, shift);
         } else {
           g.Usage();
         }
       }},
      {"wheel", "!wheel DELTA", 1,
       [](Interpreter& self, const Given& g) {
         self.host_.site->Wheel(Number<std::int32_t>(g.words[0], g.usage));
       }},
      {"scroll", "!scroll VALUE", 1,
       [](Interpreter& self, const Given& g) {
         self.host_.site->ScrollTo(Number<std::int32_t>(g.words[0], g.usage));
       }},
      {"drag", "!drag VALUE", 1,
       [](Interpreter& self, const Given& g) {
         self.host_.site->DragTo(Number<std::int32_t>(g.words[0], g.usage));
       }},
      {"events", "!events on|off", 1,
       [](Interpreter& self, const Given& g) { self.print_events_ = OnOff(g.words, g.usage); }},
      {"usermode", "!usermode on|off", 1,
       [](Interpreter& self, const Given& g) {
         // Set before AmbientChanged, so that the new mode is in place when the control is told of
         // the change. The font directive keeps the same order.
         self.host_.site->user_mode = OnOff(g.words, g.usage);
         self.host_.site->AmbientChanged(host::ambient::kUserMode);
       }},
      {"font", "!font FAMILY", kAnyText,
       [](Interpreter& self, const Given& g) {
         if (g.arguments.empty()) g.Usage();
         // The whole text after the name is the family, blanks included, as in "!font DejaVu
         // Sans".
         self.host_.site->font_name = std::string(g.arguments);
         self.host_.site->AmbientChanged(host::ambient::kFont);
       }},
      {"bag", "!bag read FILE, !bag write [FILE]", kAnyText,
       [](Interpreter& self, const Given& g) {
         // The file is everything after the verb, so its name may hold blanks.
         const auto [verb, file] = SplitWord(g.arguments);
         if (verb == "read" && !file.empty()) {
           std::string error;
           // The file is read in full before the control is touched, so one that cannot be read
           // leaves the properties as they were.
           std::optional<host::MemoryPropertyBag> bag = ReadBagFile(std::string(file), &error);
           if (!bag) Fail(std::string(file) + ": " + error);
           self.control_.ReadProperties(*bag);
         } else if (verb == "write") {
           host::MemoryPropertyBag bag;
           self.control_.WriteProperties(bag);
           if (file.empty()) {
             self.out_ << bag.ToText();
             return;
           }
           const std::string bag_text = bag.ToText();
           const std::string error = host::WriteOutputFile(
               std::string(file),
               {reinterpret_cast<const std::uint8_t*>(bag_text.data()), bag_text.size()});
           if (!error.empty()) Fail(error);
         } else {
           g.Usage();
         }
       }},
      {"png", "!png FILE", kAnyText,
       [](Interpreter& self, const Given& g) {
         if (g.arguments.empty()) g.Usage();
         if (const std::string error = self.host_.site->SavePng(std::string(g.arguments));
             !error.empty()) {
           Fail(error);
         }
       }},
      {"queue", "!queue STATEMENT", kAnyText,
       [](Interpreter& self, const Given& g) {
         // The statement is copied because g.rest is a view into a line that may be gone when the
         // container runs it. The number is kept so that an error names the line of the !queue.
         self.host_.site->Queue([&self, statement = std::string(g.rest), number = g.number] {
           self.Run(statement, number);
         });
       }},
  };
  // Each directive is in the syntax the tool prints, at the start of a line of its own.
  static_assert(std::ranges::all_of(kDirectives, [](const Entry& d) {
    // A new entry in the table that has no such line in kScriptSyntaxText stops the build here.
    // Just the start of the text after the ! is compared with the name.
    constexpr std::string_view kSyntax = kScriptSyntaxText, kLineStart = "\n  !";
    for (auto at = kSyntax.find(kLineStart); at != std::string_view::npos;
         at = kSyntax.find(kLineStart, at + 1)) {
      if (kSyntax.substr(at + kLineStart.size()).starts_with(d.name)) return true;
    }
    return false;
  }));

  const auto [name, rest] = SplitWord(text);
  const auto* directive = std::ranges::find(kDirectives, name, &Entry::name);
  if (directive == std::end(kDirectives)) Fail("unknown directive '!" + std::string(name) + "'");
  // Cuts at the first apostrophe whether or not it stands in quotes, so a file name given to a
  // directive cannot hold one. !queue uses rest instead, because its statement may have
  // apostrophes inside strings and is lexed later. Without an apostrophe find gives npos and the
  // text stays whole.
  const std::string_view arguments = Trim(rest.substr(0, rest.find('\'')));
  const Given given{rest, arguments, Words(arguments), directive->usage, number};
  // This check lets the functions of fixed-count entries index g.words without testing. An entry
  // with kAnyText has to test its own text.
  if (directive->words != kAnyText &&
      given.words.size() != static_cast<std::size_t>(directive->words)) {
    given.Usage();
  }
  directive->run(*this, given);
}

// Asks for a member named ID through dispatch, so any object that has one will do. The result is
// empty when the value holds no object, when the object has no such member and when reading it
// fails.
std::optional<std::string> ImageID(const host::Variant& value) {
  const std::optional<Dispatch> image = Dispatch::Of(value.ToObject());
  DISPID id = 0;
  host::Variant text;
  if (!image || !automation::Succeeded(image->GetIDsOfNames("ID", &id)) ||
      !automation::Succeeded(image->Invoke(id, automation::DISPATCH_PROPERTYGET, {}, &text))) {
    return std::nullopt;
  }
  return text.ToString();
}

// An image argument prints as its ID, read through the image's own interface.
std::string ArgumentText(const host::Variant& value) {
  // Gives some text for each value instead of calling Fail, since it runs while the control is
  // raising an event. A question mark marks an object without an ID, and a value that does not
  // convert prints as nothing.
  if (!value.IsObject()) return value.ToString().value_or("");
  if (value.ToObject() == nullptr) return "Nothing";
  return ImageID(value).value_or("?");
}

// Called while the control is still at work on a statement or directive, so event lines come
// before anything that line prints afterwards. The interface description supplies the names for
// the identifier; an identifier it does not list prints nothing.
void Interpreter::OnEvent(DISPID id, std::span<host::Variant> args) {
  if (!print_events_) return;
  for (const automation::Member& event : automation::EventInterface().members) {
    if (event.id != id) continue;
    out_ << "event " << event.name;
    // Stops at the shorter of the two lists, so neither the values nor the parameter names are
    // read past their end.
    for (std::size_t i = 0; i < args.size() && i < event.params.size(); ++i) {
      out_ << ' ' << event.params[i].name << '=' << ArgumentText(args[i]);
    }
    out_ << '\n';
    return;
  }
}

enum class LineRead { kLine, kEnd, kTooLong };

// The next line of in, without its newline; no line holds more than kMaxScriptLineBytes, so a
// file without newlines is refused once that much is read.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  // Works on the stream's buffer directly, so the end of the input is known from the eof it
  // returns and not from the state of in.
  std::streambuf& bytes = *in.rdbuf();
  // read tells a last line without a newline from the end of the input: eof after some characters
  // still gives a line, while eof at once gives kEnd.
  for (bool read = false;; read = true) {
    const int c = bytes.sbumpc();
    if (c == std::char_traits<char>::eof()) return read ? LineRead::kLine : LineRead::kEnd;
    if (c == '\n') return LineRead::kLine;
    // Tested after the newline, so a line of exactly the limit is accepted when its newline or the
    // end follows.
    if (line.size() == kMaxScriptLineBytes) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

// Without --strict the result is kExitOk even when lines failed, since their errors have been
// printed. A line that is too long ends the script in either mode, as the rest of it has not been
// read and would be taken for a line of its own.
int ExecuteScript(std::istream& in, std::ostream& out, std::ostream& err,
                  const ScriptOptions& options) {
  Interpreter interpreter(out, err, options);
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead read = ReadLine(in, line);
    if (read == LineRead::kEnd) return kExitOk;
    if (read == LineRead::kTooLong) {
      out.flush();
      err << "line " << number << ": longer than the " << (kMaxScriptLineBytes >> 20)
          << " MiB a line may hold\n";
      return kExitFailed;
    }
    // Lines ending in CR LF still carry the CR, which Trim does not remove and the Lexer would
    // refuse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    interpreter.Run(line, number);
    if (interpreter.stopped()) return kExitFailed;
  }
}

}  // namespace morvane::cli
