{ even-digits-a in Pascal, reading its number as a C program's scanf("%d")
  does: white space skipped, an optional sign, digits up to the first other
  character. It reads only as far as the first line that is not blank. }
program EvenDigitsA;

{$mode objfpc}{$H+}

const
  CWhiteSpace = [' ', #9, #10, #11, #12, #13];

var
  data, line: AnsiString;
  at, digit, place, lowered: Integer;
  negative: Boolean;
  magnitude, n: Int64;

function HasNonBlank(const text: AnsiString): Boolean;
var
  i: Integer;
begin
  for i := 1 to Length(text) do
    if not (text[i] in CWhiteSpace) then
      Exit(True);
  Result := False;
end;

begin
  data := '';
  while not eof(input) do
  begin
    readln(line);
    data := data + line + #10;
    if HasNonBlank(line) then
      break;
  end;

  at := 1;
  while (at <= Length(data)) and (data[at] in CWhiteSpace) do
    Inc(at);
  negative := False;
  if (at <= Length(data)) and (data[at] in ['+', '-']) then
  begin
    negative := data[at] = '-';
    Inc(at);
  end;
  { Thousands of leading zeros are fine; past five digits the value is out
    of range whatever follows, so it stops growing there. }
  magnitude := 0;
  while (at <= Length(data)) and (data[at] in ['0'..'9']) do
  begin
    if magnitude < 100000 then
      magnitude := magnitude * 10 + (Ord(data[at]) - Ord('0'));
    Inc(at);
  end;
  if negative then
    n := -magnitude
  else
    n := magnitude;

  if (n <= 999) or (n > 9999) then
  begin
    writeln('-1');
    halt(1);
  end;
  lowered := 0;
  place := 1000;
  while place > 0 do
  begin
    digit := n div place mod 10;
    lowered := lowered * 10 + digit - digit mod 2;
    place := place div 10;
  end;
  writeln(lowered);
end.
