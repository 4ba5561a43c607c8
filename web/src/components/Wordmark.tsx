/** The product name in the logo's two colours. */
export function Wordmark({ size, weight = 600 }: { size: number; weight?: number }) {
  return (
    <span style={{ fontSize: size, fontWeight: weight, lineHeight: 1.2 }}>
      <span style={{ color: 'var(--logo-body)' }}>Fol</span>
      <span style={{ color: 'var(--logo-accent)' }}>vane</span>
    </span>
  );
}
