// even-digits-a in Rust, reading its number as a C program's scanf("%d")
// does: white space skipped, an optional sign, digits up to the first other
// byte. It reads only as far as the first line that is not blank.
use std::io::BufRead;
use std::process::exit;

// C's isspace: Rust's is_ascii_whitespace leaves out the vertical tab.
fn is_c_space(byte: u8) -> bool {
    matches!(byte, b' ' | b'\t' | b'\n' | b'\r' | 0x0b | 0x0c)
}

fn read_like_scanf(data: &[u8]) -> i64 {
    let mut at = 0;
    while at < data.len() && is_c_space(data[at]) {
        at += 1;
    }
    let negative = at < data.len() && data[at] == b'-';
    if at < data.len() && (data[at] == b'+' || data[at] == b'-') {
        at += 1;
    }
    // Thousands of leading zeros are fine; past five digits the value is out
    // of range whatever follows, so it stops growing there.
    let mut magnitude: i64 = 0;
    while at < data.len() && data[at].is_ascii_digit() {
        if magnitude < 100_000 {
            magnitude = magnitude * 10 + i64::from(data[at] - b'0');
        }
        at += 1;
    }
    if negative {
        -magnitude
    } else {
        magnitude
    }
}

fn main() {
    let stdin = std::io::stdin();
    let mut input = stdin.lock();
    let mut data = Vec::new();
    // Bytes, not a String: the input need not be UTF-8.
    while input.read_until(b'\n', &mut data).unwrap_or(0) > 0 {
        if data.iter().any(|&byte| !is_c_space(byte)) {
            break;
        }
    }
    let n = read_like_scanf(&data);
    if n <= 999 || n > 9999 {
        println!("-1");
        exit(1);
    }
    let mut lowered = 0;
    let mut place = 1000;
    while place > 0 {
        let digit = n / place % 10;
        lowered = lowered * 10 + digit - digit % 2;
        place /= 10;
    }
    println!("{lowered}");
}
