export default function App() {
  return (
    <main className="app-placeholder">
      <h1>Folvane</h1>
      <p data-testid="ready">PDF Merge, Split &amp; Compress Tools</p>
    </main>
  );
}
